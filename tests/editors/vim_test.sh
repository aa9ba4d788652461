#!/usr/bin/env bash
# The Vim files of editors/vim in a real Vim, headless: the syntax group under chosen
# places of a description, the file types and encodings that files get, and the quickfix
# list that :make fills from prncheck's reports, and ALE's entries from prnls.
# Usage: vim_test.sh syntax|filetype|make|ale VIMFILES [PRNCHECK|PRNLS]
set -euo pipefail
mode=$1
vimfiles=$(realpath "$2")
program=${3:+$(realpath "$3")}
here=$(cd "$(dirname "$0")" && pwd)

skip() {
  echo "skipped: $*"
  exit 77
}
command -v vim >/dev/null || skip "no vim on PATH (apt-get install vim)"
vim -N -u NONE -i NONE -n -es -c 'if !has("syntax") || !has("iconv") | cquit | endif' -c 'qa!' ||
  skip "this vim has no syntax highlighting or no iconv (vim-tiny?)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Runs the check script of the mode in Vim on FILE, as a user with these files installed
# and modelines off (as Debian has them).
run_vim() {
  local file=$1
  shift
  vim -N -u NONE -i NONE -n -es --cmd 'set encoding=utf-8' \
    --cmd "set runtimepath^=$vimfiles nomodeline" --cmd 'filetype plugin on' --cmd 'syntax on' \
    -c "let g:actual = '$work/actual'" "$@" \
    -c "try | source $here/check_$mode.vim | catch | call writefile([v:exception], '$work/actual') | endtry" \
    -c 'qa!' "$file" </dev/null >/dev/null 2>&1 || true
  [ -f actual ] || {
    echo "vim wrote no results"
    exit 1
  }
}

case $mode in
syntax)
  cp "$here/syntax.prd" .
  cp "$here/../../examples/"*.txt .
  run_vim syntax.prd -c "let g:expected = '$here/syntax.expected'" -c "let g:wanted = '$work/wanted'" \
    -c "let g:clean = glob('*.txt', 0, 1)"
  diff -u wanted actual
  ;;
filetype)
  printf 'FONT \xe8\xe0\xa8\xe4\xe2\n' >cyrillic.prd
  printf '; a driver\n\n   ; its fonts\r\nFONT \xe8\xe0\xa8\xe4\xe2\r\n' >cyrillic.txt
  printf 'Fonts and their widths\n' >notes.txt
  printf 'init ESC @\n' >lower.txt
  printf '\tINIT ESC @\n' >tabbed.txt
  printf '; printer\n; vim: set ft=prndesc :\n' >tagged.cfg
  printf 'INIT=yes\n' >settings.sh
  run_vim new.prd -c 'let g:files = ["new.prd", "cyrillic.prd", "cyrillic.txt", "notes.txt", "lower.txt", "tabbed.txt", "tagged.cfg", "settings.sh"]'
  cat >wanted <<'END'
new.prd: prndesc cp866 modified=0 expandtab=1 shiftwidth=3 softtabstop=3 ""
cyrillic.prd: prndesc cp866 modified=0 expandtab=1 shiftwidth=3 softtabstop=3 "FONT шрифт"
cyrillic.txt: prndesc cp866 modified=0 expandtab=1 shiftwidth=3 softtabstop=3 "; a driver"
notes.txt: text
lower.txt: text
tabbed.txt: text
tagged.cfg: prndesc cp866 modified=0 expandtab=1 shiftwidth=3 softtabstop=3 "; printer"
settings.sh: sh
fileencodings: ucs-bom,utf-8,default,latin1
END
  diff -u wanted actual
  # Written back, a description keeps its bytes.
  cmp cyrillic.prd out-cyrillic.prd
  cmp cyrillic.txt out-cyrillic.txt
  ;;
make)
  [ -x "$program" ] || {
    echo "no prncheck program given"
    exit 1
  }
  mkdir bin
  ln -s "$program" bin/prncheck
  # A warning, then an error after a Cyrillic letter, which is one byte in the file but
  # two in the buffer; a block cut by a blank line; a message that quotes Cyrillic.
  # Each file completed into a driver after its mistakes, so that they are its only errors.
  rest='PASS N=1 Q=1\n   P1 V=8 S=0\nVERTICAL\n   MOVEMENT LF\n   VMI 6\n   MAX 66\nASSIGNMENT s\n'
  graphics='GRAPHICS\n   DENSITY 60\n'
  printf 'FONT \xe8\xe0\xa8\xe4\xe2\n   FIRST 300\n   WIDTH 12\nINIT \xa0 esc\n'"FONT z\n   WIDTH 1\nINITIAL z\n$graphics$rest" >a.prd
  printf 'GRAPHICS\n   DENSITY 180\n\n   MAX 2400\n'"FONT z\n   WIDTH 1\nINITIAL z\n$rest" >b.prd
  printf 'FONT roman\n   WIDTH 12\nINITIAL \xaa\xe3\xe0\xe1\xa8\xa2\n'"$graphics$rest" >c.prd
  # PRN_CHARSET, set as a user sets it for a terminal, must not change what the compiler reads.
  PRN_CHARSET=utf-8 PATH=$work/bin:$PATH run_vim a.prd -c 'let g:make_args = "b.prd c.prd missing.prd"'
  cat >wanted <<'END'
a.prd:2:10:W: 300 is stored as 44: numbers are kept modulo 256 here
a.prd:4:9:E: Bad ASCII code mnemonics 'esc' (in INIT command)
a.prd:4:9:I: control-code names are upper case: 'esc' is no name, 'ESC' is
b.prd:4:4:E: Unknown command (in MAX command)
b.prd:3:1:I: a blank or comment line ends the block; this line was read as a new command
c.prd:3:9:E: No font 'курсив' declared as initial (in INITIAL command)
missing.prd:0:0:e: Cannot find printer driver 'missing.prd'
--
d.prd:2:10:W: 300 is stored as 44: numbers are kept modulo 256 here (and 2 more on this line)
d.prd:3:1:E: Unknown command (in d.prd:3:1: command)
END
  diff -u wanted actual
  ;;
ale)
  [ -x "$program" ] || {
    echo "no prnls program given"
    exit 1
  }
  vim -N -u NONE -i NONE -n -es -c 'silent! packadd ale' -c 'if !exists("g:loaded_ale") | cquit | endif' \
    -c 'qa!' </dev/null >/dev/null 2>&1 || skip "no ALE in this vim (apt-get install vim-ale)"
  mkdir bin
  ln -s "$program" bin/prnls
  # A description read from code page 866, with a control-code name in lower case.
  printf 'FONT \xe8\xe0\xa8\xe4\xe2\n   WIDTH 12\nINIT ESC esc\n''FONT z\n   WIDTH 1\nINITIAL z\nPASS N=1 Q=1\n   P1 V=8 S=0\nGRAPHICS\n   DENSITY 60\nVERTICAL\n   MOVEMENT LF\n   VMI 6\n   MAX 66\nASSIGNMENT s\n' >a.prd
  PATH=$work/bin:$PATH run_vim a.prd --cmd 'packadd ale'
  cat >wanted <<'END'
linters: prnls
3:10:W:prnls: control-code names are upper case: 'esc' is no name, 'ESC' is
3:10:E:prnls: Bad ASCII code mnemonics 'esc' (in INIT command) note: control-code names are upper case: 'esc' is no name, 'ESC' is
END
  diff -u wanted actual
  ;;
*)
  echo "unknown mode $mode"
  exit 2
  ;;
esac
