" ALE linter: prnls, the language server of printer driver descriptions of prncomp, which
" reports prncheck's errors, warnings and notes as the text is typed.
" g:ale_prndesc_prnls_executable (or b:) names the program, prnls on PATH by default.

call ale#Set('prndesc_prnls_executable', 'prnls')

function! ale_linters#prndesc#prnls#GetExecutable(buffer) abort
  return ale#Var(a:buffer, 'prndesc_prnls_executable')
endfunction

" A description stands alone: its folder is the project.
function! ale_linters#prndesc#prnls#GetProjectRoot(buffer) abort
  return fnamemodify(bufname(a:buffer), ':p:h')
endfunction

call ale#linter#Define('prndesc', {
      \ 'name': 'prnls',
      \ 'lsp': 'stdio',
      \ 'executable': function('ale_linters#prndesc#prnls#GetExecutable'),
      \ 'command': '%e',
      \ 'project_root': function('ale_linters#prndesc#prnls#GetProjectRoot'),
      \ })
