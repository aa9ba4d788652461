" Vim filetype plugin for printer driver descriptions of prncomp.

if exists('b:did_ftplugin')
  finish
endif
let b:did_ftplugin = 1
let s:cpo_save = &cpo
set cpo&vim

" The shipped descriptions indent the lines of a block by three blanks. A tab would join
" the word after it, so none is ever inserted.
setlocal expandtab shiftwidth=3 softtabstop=3 autoindent
setlocal comments=:; commentstring=;\ %s
setlocal formatoptions-=t formatoptions+=croql
" The file encoding stays as it is: another file type must not write the bytes anew.
let b:undo_ftplugin = 'setlocal expandtab< shiftwidth< softtabstop< autoindent< comments<'
      \ . ' commentstring< formatoptions<'

if !exists('*s:UseCodePage866')
  " A description is bytes of code page 866. One read with another encoding (a .txt file
  " that came in as Latin-1, say) gets its own bytes back, read as code page 866; one that
  " was asked for with ++enc keeps it, and so does any in a Vim that holds its text in an
  " 8-bit encoding, which could not show the letters anyway.
  function! s:UseCodePage866() abort
    if &l:fileencoding ==# 'cp866' || &encoding !~? '^utf' || !&modifiable || v:cmdarg =~# '++enc'
      return
    endif
    let from = &l:fileencoding ==# '' ? &encoding : &l:fileencoding
    if search('[^\x01-\x7f]', 'nw') > 0
      " Letters beyond ASCII that were typed in the other encoding stay in it.
      if &modified
        return
      endif
      let lines = []
      for line in getline(1, '$')
        let bytes = iconv(line, &encoding, from)
        let text = iconv(bytes, 'cp866', &encoding)
        if bytes ==# '' && line !=# '' || text ==# '' && bytes !=# ''
          return
        endif
        call add(lines, text)
      endfor
      " The buffer holds the file as it is on disk: no change to undo or to write.
      let undolevels = &l:undolevels
      setlocal undolevels=-1
      call setline(1, lines)
      let &l:undolevels = undolevels
      setlocal nomodified
    endif
    setlocal fileencoding=cp866
  endfunction
endif
call s:UseCodePage866()

" :make runs prncheck over the file.
if !exists('b:current_compiler')
  compiler prncheck
  let b:undo_ftplugin .= ' makeprg< errorformat< | unlet! b:current_compiler'
endif

let &cpo = s:cpo_save
unlet s:cpo_save
