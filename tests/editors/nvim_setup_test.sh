#!/usr/bin/env bash
# The shipped Neovim set-up (editors/nvim with editors/vim) in headless Neovim, with prnls on
# PATH: one client for a folder however often a description is read again or given its file
# type again, the keys and the completion function in the buffer, and answers through them.
# Usage: nvim_setup_test.sh PRNLS
set -euo pipefail
prnls=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
command -v nvim >/dev/null || {
  echo "skipped: no nvim on PATH (apt-get install neovim)"
  exit 77
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$prnls" "$work/bin/prnls"
# A font named in Cyrillic (one byte a letter in code page 866), and a command in lower case.
# Each completed into a driver after its mistake, so that the mistake is its only error.
rest='PASS N=1 Q=1\n   P1 V=8 S=0\nVERTICAL\n   MOVEMENT LF\n   VMI 6\n   MAX 66\nASSIGNMENT s\n'
printf 'FONT \xe8\xe0\xa8\xe4\xe2\n   WIDTH 12\nINIT ESC @\nINITIAL \xe8\xe0\xa8\xe4\xe2\ninit\n'"GRAPHICS\n   DENSITY 60\n$rest" >"$work/a.prd"
printf 'GRAPHICS\n   DENSITY 180\n\n   MAX 2400\n'"FONT z\n   WIDTH 1\nINITIAL z\n$rest" >"$work/b.prd"
WORK=$work OUT=$work/out VIMFILES=$here/../../editors/vim NVIMFILES=$here/../../editors/nvim \
  PATH=$work/bin:$PATH timeout 60 nvim --headless -u NONE -i NONE -n \
  -c "luafile $here/nvim_setup.lua" </dev/null >/dev/null 2>&1 || true
[ -f "$work/out" ] || {
  echo "nvim wrote no results"
  exit 1
}
cat >"$work/wanted" <<'END'
a.prd: prndesc cp866 "FONT шрифт"
opened: 1 client, 4:0 Unknown command (in init command) | note: command words are upper case: 'init' is no command, 'INIT' is / 4:0 command words are upper case: 'init' is no command, 'INIT' is
edit!: 1 client, 4:0 Unknown command (in init command) | note: command words are upper case: 'init' is no command, 'INIT' is / 4:0 command words are upper case: 'init' is no command, 'INIT' is
set ft twice: 1 client, 4:0 Unknown command (in init command) | note: command words are upper case: 'init' is no command, 'INIT' is / 4:0 command words are upper case: 'init' is no command, 'INIT' is
detached meanwhile: no
keys: K gd grn gra grf; omnifunc=v:lua.vim.lsp.omnifunc tagfunc=v:lua.vim.lsp.tagfunc
as text: K unmapped gd unmapped grn unmapped gra unmapped grf unmapped; omnifunc= tagfunc=; attached 0
again: 1 client, 4:0 Unknown command (in init command) | note: command words are upper case: 'init' is no command, 'INIT' is / 4:0 command words are upper case: 'init' is no command, 'INIT' is, attached 1
b.prd: 1 client, 2:0 a blank or comment line ends the block; this line was read as a new command / 3:3 Unknown command (in MAX command) | note: a blank or comment line ends the block; this line was read as a new command
K: `ESC`: the control code: byte 27
CTRL-]: line 1
END
diff -u "$work/wanted" "$work/out"
