#!/usr/bin/env bash
# The shipped Emacs mode (editors/emacs) in a batch Emacs: it compiles without a warning, takes
# the files Vim's file type files take, reads and writes them as code page 866, highlights
# their words, and, where eglot is installed, gets prnls's diagnostics through eglot.
# Usage: emacs_setup_test.sh PRNLS
set -euo pipefail
prnls=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
lisp=$here/../../editors/emacs
command -v emacs >/dev/null || {
  echo "skipped: no emacs on PATH (apt-get install emacs-nox elpa-eglot)"
  exit 77
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir bin lisp
ln -s "$prnls" bin/prnls
cp "$lisp/prndesc-mode.el" lisp/
emacs --batch -Q --eval '(setq byte-compile-error-on-warn t)' -f batch-byte-compile lisp/prndesc-mode.el

# A font named in Cyrillic, a comment, a ";" that is a character, a tab in a sequence. A
# description by its text, with Cyrillic and carriage returns, must come out the same.
printf '; fonts\nFONT \xe8\xe0\xa8\xe4\xe2\n   LOAD ESC 27 ;\nINIT ESCAPE\tA\n' >a.prd
# Completed into a driver after its mistake, so that the mistake is its only error.
printf 'GRAPHICS\n   DENSITY 180\n\n   MAX 2400\nFONT z\n   WIDTH 1\nINITIAL z\nPASS N=1 Q=1\n   P1 V=8 S=0\nVERTICAL\n   MOVEMENT LF\n   VMI 6\n   MAX 66\nASSIGNMENT s\n' >b.prd
printf '; a driver\n\n   ; its fonts\r\nFONT \xe8\xe0\xa8\xe4\xe2\r\n' >cyrillic.txt
printf 'Fonts and their widths\n' >notes.txt
printf 'INIT=yes\n' >settings.sh
if emacs --batch --eval "(kill-emacs (if (require 'eglot nil t) 0 1))" 2>/dev/null; then
  export EGLOT=1
fi
FILES='a.prd cyrillic.txt notes.txt settings.sh' FACES='; FONT LOAD ESC 27 ;@2 ESCAPE \t' \
  PATH=$work/bin:$PATH timeout 60 emacs --batch -L lisp -l "$here/check_emacs.el" >out 2>log || {
  cat log
  exit 1
}
cat >wanted <<'END'
a.prd: prndesc-mode cp866 modified=nil "; fonts|FONT шрифт|   LOAD ESC 27 ;|INIT ESCAPE	A|" ;=font-lock-comment-delimiter-face FONT=font-lock-keyword-face LOAD=font-lock-type-face ESC=font-lock-constant-face 27=font-lock-constant-face ;@2=none ESCAPE=font-lock-constant-face \t=font-lock-warning-face
cyrillic.txt: prndesc-mode cp866 modified=nil "; a driver||   ; its fonts\\r|FONT шрифт\\r|" 
notes.txt: text-mode undecided modified=nil "Fonts and their widths|" 
settings.sh: sh-mode undecided modified=nil "INIT=yes|" 
END
if [ -n "${EGLOT:-}" ]; then
  # The note is a diagnostic of its own at the blank line, and a line of the error's message.
  cat >>wanted <<'END'
eglot: 3 eglot-note prncheck: a blank or comment line ends the block; this line was read as a new command
eglot: 4 eglot-error prncheck: Unknown command (in MAX command)
note: a blank or comment line ends the block; this line was read as a new command
END
fi
diff -u wanted out
# Written back, a description keeps its bytes.
cmp a.prd out-a.prd
cmp cyrillic.txt out-cyrillic.txt
