" Vim compiler file
" Compiler: prncheck, which checks printer driver descriptions of prncomp

if exists('current_compiler')
  finish
endif
let current_compiler = 'prncheck'

if exists(':CompilerSet') != 2
  command -nargs=* CompilerSet setlocal <args>
endif
let s:cpo_save = &cpo
set cpo&vim

" The reports are read as code page 866, whatever PRN_CHARSET the user sets for a terminal.
CompilerSet makeprg=prncheck\ --charset=cp866\ --\ %:S

" A report is FILE:LINE:COLUMN: error: MESSAGE (or warning:, note:), followed by the
" source line and a caret line under the place, which belong to it and only end it; an
" error without a place (a file that cannot be read) is FILE: error: MESSAGE alone. Any
" other line, such as a count of warnings left out, is no entry.
let s:efm = [
      \ '%-Z%[ \t]%#^',
      \ '%-C%.%#',
      \ '%E%f:%l:%c: error: %m',
      \ '%W%f:%l:%c: warning: %m',
      \ '%I%f:%l:%c: note: %m',
      \ '%f: %trror: %m',
      \ '%f: %tarning: %m',
      \ '%-G%.%#',
      \ ]
execute 'CompilerSet errorformat=' . escape(join(s:efm, ','), ' \|"')
unlet s:efm

" prncheck counts columns in bytes of the description, which is code page 866, and quotes
" its words as they stand. In a buffer read from code page 866 a letter beyond ASCII takes
" more than one byte: turn the columns into byte columns of the buffer and the messages
" into text.
function! s:FromCodePage866(items) abort
  for item in a:items
    if item.text =~# '[^\x01-\x7f]'
      let text = iconv(item.text, 'cp866', &encoding)
      let item.text = text ==# '' ? item.text : text
    endif
    if item.bufnr > 0 && item.lnum > 0 && item.col > 1 && !item.vcol
      if !bufloaded(item.bufnr) && exists('*bufload')
        call bufload(item.bufnr)
      endif
      let fenc = getbufvar(item.bufnr, '&fileencoding')
      let line = get(getbufline(item.bufnr, item.lnum), 0, '')
      if (fenc ==# 'cp866' || fenc ==# 'latin1') && &encoding ==# 'utf-8' && line =~# '[^\x01-\x7f]'
        let byte = byteidx(line, item.col - 1)
        let item.col = byte < 0 ? item.col : byte + 1
      endif
    endif
  endfor
  return a:items
endfunction

function! s:AfterMake(local) abort
  if get(b:, 'current_compiler', get(g:, 'current_compiler', '')) !=# 'prncheck'
    return
  endif
  if a:local
    call setloclist(0, [], 'r', {'items': s:FromCodePage866(getloclist(0))})
  else
    call setqflist([], 'r', {'items': s:FromCodePage866(getqflist())})
  endif
endfunction

augroup prncheck_compiler
  autocmd!
  autocmd QuickFixCmdPost make call s:AfterMake(0)
  autocmd QuickFixCmdPost lmake call s:AfterMake(1)
augroup END

let &cpo = s:cpo_save
unlet s:cpo_save
