" Writes to g:actual, for each expectation LINE TEXT GROUP [N] of g:expected, the
" syntax group found where the Nth occurrence of TEXT begins in line LINE of the
" current buffer, and to g:wanted the expectations in the same form; then every place
" of the files of g:clean, descriptions that translate, that is highlighted as an error.
let s:wanted = []
let s:actual = []
for s:entry in readfile(g:expected)
  if s:entry =~# '^\s*\%(#\|$\)'
    continue
  endif
  let s:fields = split(s:entry)
  let [s:lnum, s:text, s:group] = s:fields[0 : 2]
  let s:nth = get(s:fields, 3, 1)
  let s:col = -1
  for s:i in range(s:nth)
    let s:col = stridx(getline(s:lnum), substitute(s:text, '\\t', "\t", 'g'), s:col + 1)
  endfor
  let s:found = s:col < 0 ? '(no such text)' : synIDattr(synID(s:lnum, s:col + 1, 1), 'name')
  let s:where = join([s:lnum, s:text] + (s:nth > 1 ? [s:nth] : []))
  call add(s:wanted, s:where . ': ' . s:group)
  call add(s:actual, s:where . ': ' . s:found)
endfor
for s:name in g:clean
  execute 'edit' fnameescape(s:name)
  for s:lnum in range(1, line('$'))
    for s:col in range(1, len(getline(s:lnum)))
      if synIDattr(synIDtrans(synID(s:lnum, s:col, 1)), 'name') ==# 'Error'
        call add(s:actual, printf('%s:%d:%d: %s', s:name, s:lnum, s:col, synIDattr(synID(s:lnum, s:col, 1), 'name')))
      endif
    endfor
  endfor
endfor
call writefile(s:wanted, g:wanted)
call writefile(s:actual, g:actual)
