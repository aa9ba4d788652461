;;; prndesc-mode.el --- Major mode for printer driver descriptions of prncomp  -*- lexical-binding: t -*-

;; Version: 3.0.0
;; Package-Requires: ((emacs "26.1"))
;; Keywords: languages

;;; Commentary:

;; Printer driver descriptions, the line-oriented language that prncomp translates: *.prd
;; files, and files whose first line that is neither blank nor a comment begins with a
;; command word (the shipped descriptions end in .txt).  Descriptions are code page 866 text
;; and are read and written so.  A comment is a line whose first word begins with ";";
;; elsewhere ";" is a character.  A tab belongs to the word it stands in, so none is inserted
;; and any is shown.  With eglot, M-x eglot starts the language server prnls.
;;
;;   (add-to-list 'load-path "/path/to/editors/emacs")
;;   (require 'prndesc-mode)
;;   (add-hook 'prndesc-mode-hook #'eglot-ensure)   ; for prnls while typing

;;; Code:

(defgroup prndesc nil
  "Printer driver descriptions of prncomp."
  :group 'languages)

(defcustom prndesc-server-program '("prnls")
  "The command line of the language server, for eglot."
  :type '(repeat string))

(defconst prndesc-commands
  '("INIT" "LOAD" "PRINT" "FONT" "INITIAL" "SCAN" "PASS" "GRAPHICS" "HORIZONTAL" "VERTICAL"
    "UNDERLINE" "ASSIGNMENT")
  "The words that begin a command.")

(defconst prndesc-keywords
  '("ON" "OFF" "DENSITY" "MAX" "MOVEMENT" "HMI" "STARTPAGE" "ENDPAGE" "VMI" "PASS" "BIT"
    "LOAD" "FIRST" "LAST" "WIDTH" "SPACEWIDTH" "TRANSLATION" "PROPORTIONAL" "RECODE"
    "F0" "F1" "F2" "F3" "F4" "F5" "F6" "F7")
  "The words that begin a line of a block.")

;; Of a control-code name of three letters only those count (ESCAPE is ESC); a name of two
;; letters is the whole word.
(defconst prndesc-control-codes-3
  '("NUL" "SOH" "STX" "ETX" "EOT" "ENQ" "ACK" "BEL" "DLE" "DC1" "DC2" "DC3" "DC4" "NAK" "SYN"
    "ETB" "CAN" "SUB" "ESC"))
(defconst prndesc-control-codes-2
  '("BS" "HT" "LF" "VT" "FF" "CR" "SO" "SI" "EM" "FS" "GS" "RS" "US" "SP"))

;; Words are separated by blanks and "=" only.
(defconst prndesc--word-start "\\(?:^\\|[ =]\\)")
(defconst prndesc--word-end "\\(?:[ =]\\|$\\)")

(defun prndesc--tab (limit)
  "Find the next tab before LIMIT that is not in a comment.
A tab joins the word it stands in, which is almost always a slip."
  (let (found)
    (while (and (not found) (search-forward "\t" limit t))
      (setq found (not (nth 4 (syntax-ppss)))))
    found))

(defconst prndesc-font-lock-keywords
  `(;; A block's keyword line is indented; a command may be too, and LOAD and PASS are both.
    (,(concat "^\\(" (regexp-opt prndesc-commands) "\\)" prndesc--word-end)
     1 font-lock-keyword-face)
    (,(concat "^ +\\(" (regexp-opt prndesc-keywords) "\\)" prndesc--word-end)
     1 font-lock-type-face)
    (,(concat "^ +\\(" (regexp-opt prndesc-commands) "\\)" prndesc--word-end)
     1 font-lock-keyword-face)
    (,(concat prndesc--word-start "\\(" (regexp-opt prndesc-control-codes-3) "[^ =\n]*\\|"
              (regexp-opt prndesc-control-codes-2) "\\)" prndesc--word-end)
     1 font-lock-constant-face)
    (,(concat prndesc--word-start "\\([0-9][^ =\n]*\\)") 1 font-lock-constant-face)
    (prndesc--tab 0 font-lock-warning-face t))
  "What `prndesc-mode' highlights.")

(defvar prndesc-mode-syntax-table
  (let ((table (make-syntax-table)))
    ;; Quotes and backslashes are characters of words here, and a ";" too but where it
    ;; begins a line's first word, which `prndesc-syntax-propertize' marks.
    (modify-syntax-entry ?\; "_" table)
    (modify-syntax-entry ?= "." table)
    (modify-syntax-entry ?\" "_" table)
    (modify-syntax-entry ?\\ "_" table)
    (modify-syntax-entry ?\n ">" table)
    table)
  "Syntax table of `prndesc-mode'.")

(defconst prndesc-syntax-propertize
  (syntax-propertize-rules ("^ *\\(;\\)" (1 "<")))
  "A \";\" begins a comment only as the first word of a line.")

(defun prndesc--description-p ()
  "Whether the text from point reads as a description.
That is, its first line that is neither blank nor a comment, among the
first 500, begins with a command word."
  (save-excursion
    (let ((lines 0) found)
      (while (and (< lines 500) (not (eobp))
                  (looking-at "^[ \r]*\\(?:;.*\\)?$"))
        (forward-line 1)
        (setq lines (1+ lines)))
      (when (and (< lines 500) (not (eobp)))
        (setq found (looking-at (concat "^ *" (regexp-opt prndesc-commands)
                                        "\\(?:[ =\r]\\|$\\)"))))
      found)))

;;;###autoload
(defun prndesc--content-decides-p ()
  "For `magic-mode-alist': a description by its text.
That is one whose name gives no mode, or text mode, and whose text
reads as a description."
  (and (memq (and buffer-file-name
                  (assoc-default buffer-file-name auto-mode-alist #'string-match-p))
             '(nil text-mode))
       (prndesc--description-p)))

(defun prndesc--use-code-page-866 ()
  "Take the file's bytes, read in another coding, as code page 866; write it so."
  (unless (eq (coding-system-base buffer-file-coding-system) 'cp866)
    (when (and (not (buffer-modified-p))
               (save-excursion (goto-char (point-min)) (re-search-forward "[^\0-\177]" nil t)))
      ;; The buffer holds the file as it is on disk: nothing to undo or to save.
      (let ((inhibit-read-only t) (buffer-undo-list t))
        (encode-coding-region (point-min) (point-max) buffer-file-coding-system)
        (decode-coding-region (point-min) (point-max) 'cp866))
      (set-buffer-modified-p nil))
    (set-buffer-file-coding-system 'cp866 nil t)))

;;;###autoload
(define-derived-mode prndesc-mode prog-mode "Prndesc"
  "Major mode for printer driver descriptions of prncomp."
  (setq-local font-lock-defaults '(prndesc-font-lock-keywords nil nil))
  (setq-local syntax-propertize-function prndesc-syntax-propertize)
  (setq-local comment-start "; ")
  (setq-local comment-start-skip ";+ *")
  (setq-local comment-use-syntax t)
  ;; The shipped descriptions indent a block's lines by three blanks.
  (setq-local indent-tabs-mode nil)
  (setq-local indent-line-function #'indent-relative)
  (prndesc--use-code-page-866))

;;;###autoload
(progn
  (add-to-list 'auto-mode-alist '("\\.prd\\'" . prndesc-mode))
  (add-to-list 'auto-coding-alist '("\\.prd\\'" . cp866))
  (add-to-list 'magic-mode-alist '(prndesc--content-decides-p . prndesc-mode)))

(with-eval-after-load 'eglot
  (defvar eglot-server-programs)
  (add-to-list 'eglot-server-programs
               `(prndesc-mode . ,(lambda (&rest _) prndesc-server-program))))

(provide 'prndesc-mode)
;;; prndesc-mode.el ends here
