" Printer driver descriptions of prncomp: *.prd files, and files whose first line that
" is neither blank nor a comment begins with one of the twelve command words (the shipped
" descriptions end in .txt), or that name the file type in a comment line
" "; vim: ft=prndesc" among their first or last five lines, also where modelines are off.

" Descriptions are bytes of code page 866: read a .prd file as that, whatever
" 'fileencodings' would guess, and give the option back once it is read (or, should the
" read fail, when the next buffer is entered). A Vim that holds its text in an 8-bit
" encoding keeps the bytes as they are.
autocmd BufReadPre *.prd if &encoding =~? '^utf' | let s:fileencodings = &fileencodings | set fileencodings=cp866 | endif
autocmd BufReadPost *.prd call s:RestoreEncodings()
autocmd BufEnter * call s:RestoreEncodings()
autocmd BufNewFile,BufRead *.prd setfiletype prndesc
autocmd BufRead * call s:DetectByContent()

function! s:RestoreEncodings() abort
  if exists('s:fileencodings')
    let &fileencodings = s:fileencodings
    unlet s:fileencodings
  endif
endfunction

let s:commands = ['INIT', 'LOAD', 'PRINT', 'FONT', 'INITIAL', 'SCAN', 'PASS', 'GRAPHICS',
      \ 'HORIZONTAL', 'VERTICAL', 'UNDERLINE', 'ASSIGNMENT']

function! s:DetectByContent() abort
  let last = line('$')
  for lnum in uniq(range(1, min([5, last])) + range(max([1, last - 4]), last))
    if getline(lnum) =~# '^ *;.*\<vim\=:.*\<\%(ft\|filetype\)=prndesc\>'
      set filetype=prndesc
      return
    endif
  endfor
  " Comments may open a description at length, but its first command comes soon.
  if &filetype !=# '' && &filetype !=# 'text'
    return
  endif
  for lnum in range(1, min([500, last]))
    " Carriage returns are dropped wherever they stand.
    let line = substitute(getline(lnum), '\r', '', 'g')
    if line =~# '^ *$' || line =~# '^ *;'
      continue
    endif
    if index(s:commands, matchstr(line, '^ *\zs[^ =]*')) >= 0
      set filetype=prndesc
    endif
    return
  endfor
endfunction
