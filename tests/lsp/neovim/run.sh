#!/usr/bin/env bash
# prnls in headless Neovim: the editor shows the error at its place, a hover explains a
# control code and completion offers the defined fonts. Skipped (77) without Neovim.
set -euo pipefail
prnls=$1
here=$(cd "$(dirname "$0")" && pwd)
command -v nvim >/dev/null || { echo "nvim is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/d.prd" <<'DESCRIPTION'
FONT roman
   WIDTH 12
INIT ESC @
INITIAL roman
init
DESCRIPTION
OUT="$work/out" DESCRIPTION="$work/d.prd" PRNLS="$prnls" \
  timeout 60 nvim --headless -u NONE -i NONE -n -c "luafile $here/session.lua"
cat "$work/out"
grep -qx 'diagnostic 4:0 1 Unknown command (in init command)' "$work/out"
grep -qx 'hover `ESC`: the control code: byte 27' "$work/out"
grep -qx 'completion roman' "$work/out"
