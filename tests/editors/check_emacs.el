;;; check_emacs.el --- prndesc-mode in a batch Emacs  -*- lexical-binding: t -*-
;; Visits the files of the work folder (the current one) as a user with the mode loaded does,
;; and prints for each its mode, coding, text (lines joined by "|") and the face where chosen
;; words begin; then writes two descriptions back under other names, and, with eglot, prints
;; prnls's diagnostics of one of them.

(require 'prndesc-mode)

(defun check-face-at (place)
  "PLACE, TEXT or TEXT@N, and the face where the Nth TEXT begins (\\t is a tab)."
  (let* ((nth (string-match "@\\([0-9]+\\)\\'" place))
         (text (replace-regexp-in-string "\\\\t" "\t" (substring place 0 nth)))
         (count (if nth (string-to-number (match-string 1 place)) 1)))
    (goto-char (point-min))
    (format "%s=%s" place (if (let ((case-fold-search nil)) (search-forward text nil t count))
                              (or (get-text-property (match-beginning 0) 'face) 'none)
                            "(no such text)"))))

(dolist (file (split-string (getenv "FILES")))
  (with-current-buffer (find-file-noselect file)
    (font-lock-ensure)
    (princ (format "%s: %s %s modified=%s %S %s\n" file major-mode
                   (coding-system-base buffer-file-coding-system) (buffer-modified-p)
                   (string-replace "\r" "\\r" (string-replace "\n" "|" (buffer-substring-no-properties
                                                              (point-min) (point-max))))
                   (mapconcat #'check-face-at
                              (split-string (or (and (equal file "a.prd") (getenv "FACES")) ""))
                              " ")))))

(dolist (file '("a.prd" "cyrillic.txt"))
  (with-current-buffer (get-file-buffer file)
    (write-file (concat "out-" file))))

(when (and (getenv "EGLOT") (require 'eglot nil t))
  (with-current-buffer (find-file-noselect "b.prd")
    (apply #'eglot--connect (eglot--guess-contact))
    ;; Flymake asks its back ends after a command, and a batch Emacs runs none.
    (flymake-start)
    (let ((waited 0))
      (while (and (null (flymake-diagnostics)) (< waited 100))
        (accept-process-output nil 0.1)
        (setq waited (1+ waited))))
    (dolist (diagnostic (flymake-diagnostics))
      (princ (format "eglot: %s %s %s\n" (line-number-at-pos (flymake-diagnostic-beg diagnostic))
                     (flymake-diagnostic-type diagnostic) (flymake-diagnostic-text diagnostic))))
    (eglot-shutdown (eglot-current-server))))
