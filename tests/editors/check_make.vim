" Writes to g:actual the quickfix entries of :make over a.prd and the files of
" g:make_args, then those read from a report in the form prncheck is to print, with
" counts of warnings left out.
function! s:Entries(items) abort
  let out = []
  for item in a:items
    call add(out, printf('%s:%d:%d:%s: %s%s', fnamemodify(bufname(item.bufnr), ':t'),
          \ item.lnum, item.col, item.type, item.text, item.valid ? '' : ' (invalid)'))
  endfor
  return out
endfunction

edit a.prd
execute 'silent make' g:make_args
let s:out = s:Entries(getqflist())
let s:future = [
      \ 'd.prd:2:10: warning: 300 is stored as 44: numbers are kept modulo 256 here (and 2 more on this line)',
      \ '   FIRST 300 300 300',
      \ '         ^',
      \ 'd.prd:3:1: error: Unknown command (in d.prd:3:1: command)',
      \ 'd.prd:3:1: error: a source line that reads like a report',
      \ '^',
      \ 'prncheck: 4 more warnings were left out',
      \ ]
let s:items = getqflist({'lines': s:future, 'efm': &l:errorformat}).items
call writefile(s:out + ['--'] + s:Entries(s:items), g:actual)
