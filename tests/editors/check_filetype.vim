" Writes to g:actual, for each file of g:files, the file type it gets, and for the
" descriptions their file encoding, whether they read as changed, their indentation and
" their first line (they are then written to out-NAME); last, 'fileencodings', which
" reading a description must leave as it found it.
let s:out = []
for s:name in g:files
  execute 'edit' fnameescape(s:name)
  let s:line = s:name . ': ' . &filetype
  if &filetype ==# 'prndesc'
    let s:line .= printf(' %s modified=%d expandtab=%d shiftwidth=%d softtabstop=%d "%s"',
          \ &fileencoding, &modified, &expandtab, &shiftwidth, &softtabstop, getline(1))
    execute 'write' fnameescape('out-' . s:name)
  endif
  call add(s:out, s:line)
endfor
call add(s:out, 'fileencodings: ' . &fileencodings)
call writefile(s:out, g:actual)
