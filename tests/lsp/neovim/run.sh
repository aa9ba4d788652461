#!/usr/bin/env bash
# prnls in headless Neovim, set up as a user would: the error shows at its place, again after
# a line is typed, a hover explains a control code and completion offers the defined fonts;
# a text with several mistakes shows all of them, and a note both in its error's message and
# as a diagnostic of its own at its place; code actions fix three slips and the inlay hints
# of a sequence are answered.
# Skipped (77) without Neovim.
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
PASS N=1 Q=1
   P1 V=8 S=0
GRAPHICS
   DENSITY 60
VERTICAL
   MOVEMENT LF
   VMI 6
   MAX 66
ASSIGNMENT s
DESCRIPTION
OUT="$work/out" DESCRIPTION="$work/d.prd" PRNLS="$prnls" VIMFILES="$here/../../../editors/vim" \
  timeout 60 nvim --headless -u NONE -i NONE -n -c "luafile $here/session.lua"
cat "$work/out"
expect() { grep -qxF "$1" "$work/out" || { echo "missing: $1"; exit 1; }; }
expect 'filetype prndesc'
expect 'opened 4:0 1 Unknown command (in init command)'
expect 'typed 3:5 1 Bad ASCII code mnemonics '"'"'esc'"'"' (in INIT command)'
expect 'hover `ESC`: the control code: byte 27'
expect 'completion roman'
expect 'several 5'
expect "several 2:9 1 Bad ASCII code mnemonics 'esc' (in INIT command) | note: control-code names are upper case: 'esc' is no name, 'ESC' is"
expect "several 2:9 3 control-code names are upper case: 'esc' is no name, 'ESC' is"
expect "several 3:8 1 No font 'italic' declared as initial (in INITIAL command)"
expect 'several 7:3 1 Unknown command (in OFF command) | note: a blank or comment line ends the block; this line was read as a new command'
expect 'several 6:0 3 a blank or comment line ends the block; this line was read as a new command'
expect 'fixed 1 Write WIDTH in upper case'
expect 'fixed 2 Put blanks in place of the tabs'
expect 'fixed 12 Remove the blank line that ends the VERTICAL block'
expect 'errors 0'
expect 'text FONT roman|   WIDTH 12| LAST 126'
expect 'hint 4:16 27 42 49 %2d'
