" Waits (ALE and the server answer in the background) for ALE's entries of the current
" buffer, then writes them to g:actual with ALE's linters of the file type.
let s:waited = 0
while empty(get(g:, 'ale_buffer_info', {})->get(bufnr(''), {})->get('loclist', [])) && s:waited < 10000
  sleep 50m
  let s:waited += 50
endwhile
let s:out = ['linters: ' . join(map(ale#linter#Get(&filetype), 'v:val.name'))]
for s:item in ale#engine#GetLoclist(bufnr(''))
  call add(s:out, printf('%d:%d:%s:%s: %s', s:item.lnum, s:item.col, s:item.type, s:item.linter_name, s:item.text))
endfor
call writefile(s:out, g:actual)
