#!/usr/bin/env bash
# The TextMate grammar's tests (editors/textmate/tests), run by vscode-tmgrammar-test as
# `npm ci` installs it in editors/textmate, which .ci/run does.
# Usage: textmate_test.sh TEXTMATE_DIR
set -euo pipefail
dir=$1
tool=$dir/node_modules/.bin/vscode-tmgrammar-test

skip() {
  echo "skipped: $*"
  exit 77
}
command -v node >/dev/null || skip "no node on PATH (apt-get install nodejs npm)"
[ -x "$tool" ] || skip "vscode-tmgrammar-test is not installed: run npm ci in $dir"

cd "$dir"
"$tool" 'tests/*.prd'
