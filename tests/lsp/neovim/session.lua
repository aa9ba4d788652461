-- A session of a real editor with prnls, configured as the manual page says: the file type
-- comes from the project's Vim files, and a FileType autocommand starts the server. The
-- session opens a description, waits for its diagnostics, types a line with a mistake and
-- waits for the new ones, then asks for a hover and a completion, puts in a text with several
-- mistakes and waits for all of them, fixes three slips by code actions and asks for inlay
-- hints; $OUT receives what came.
local out = assert(io.open(os.getenv('OUT'), 'w'))
vim.opt.runtimepath:prepend(os.getenv('VIMFILES'))
vim.cmd('filetype plugin on')
vim.api.nvim_create_autocmd('FileType', {
  pattern = 'prndesc',
  callback = function(args)
    local id = vim.lsp.start_client({ name = 'prnls', cmd = { os.getenv('PRNLS') },
                                      root_dir = vim.fn.getcwd() })
    vim.lsp.buf_attach_client(args.buf, id)
  end,
})
vim.cmd('edit ' .. vim.fn.fnameescape(os.getenv('DESCRIPTION')))
local buffer = vim.api.nvim_get_current_buf()
out:write('filetype ' .. vim.bo.filetype .. '\n')

local function diagnostics(label)
  for _, d in ipairs(vim.diagnostic.get(buffer)) do
    out:write(string.format('%s %d:%d %d %s\n', label, d.lnum, d.col, d.severity, d.message))
  end
end
local function waitForLine(line)
  vim.wait(10000, function()
    for _, d in ipairs(vim.diagnostic.get(buffer)) do
      if d.lnum == line then return true end
    end
    return false
  end, 20)
end
vim.wait(10000, function() return #vim.diagnostic.get(buffer) > 0 end, 20)
diagnostics('opened')
-- Typing: a line whose control-code name is in lower case.
vim.api.nvim_buf_set_lines(buffer, 3, 3, false, { 'INIT esc' })
waitForLine(3)
diagnostics('typed')

local client = vim.lsp.get_client_by_id(vim.lsp.get_active_clients()[1].id)
local document = { uri = vim.uri_from_bufnr(buffer) }
local hover = client.request_sync('textDocument/hover',
                                  { textDocument = document, position = { line = 2, character = 6 } },
                                  5000, buffer)
out:write('hover ' .. ((hover and hover.result and hover.result.contents.value) or 'none') .. '\n')
local completion = client.request_sync('textDocument/completion',
                                       { textDocument = document, position = { line = 4, character = 8 } },
                                       5000, buffer)
for _, item in ipairs((completion and completion.result) or {}) do
  out:write('completion ' .. item.label .. '\n')
end

-- Mistakes in separate commands, one of them explained by a note at the blank line that ended
-- a block: each diagnostic on one line of $OUT, the lines of its message joined by " | ".
vim.api.nvim_buf_set_lines(buffer, 0, -1, false, {
  'FONT roman', '   WIDTH 12', 'INIT ESC esc', 'INITIAL italic', 'PRINT', '   ON ESC 1', '',
  '   OFF ESC 0', 'PASS N=1 Q=1', '   P1 V=8 S=0', 'GRAPHICS', '   DENSITY 60', 'VERTICAL',
  '   MOVEMENT LF', '   VMI 6', '   MAX 66', 'ASSIGNMENT s' })
waitForLine(7)
local shown = vim.diagnostic.get(buffer)
out:write('several ' .. #shown .. '\n')
for _, d in ipairs(shown) do
  out:write(string.format('several %d:%d %d %s\n', d.lnum, d.col, d.severity,
                          (d.message:gsub('\n', ' | '))))
end
-- Three slips, each fixed by one code action: a keyword in lower case, a tab before a
-- keyword, a blank line that cuts a block. The first error's first action is taken, and the
-- next only once the error it answered is gone.
vim.api.nvim_buf_set_lines(buffer, 0, -1, false, {
  'FONT roman', '   width 12', '\tLAST 126', 'INITIAL roman', 'INIT ESC * 1 %2d',
  'PASS N=1 Q=1', '   P1 V=8 S=0', 'GRAPHICS', '   DENSITY 60', 'VERTICAL', '   MOVEMENT LF',
  '   VMI 6', '', '   MAX 66', 'ASSIGNMENT standard',
})
local function errors()
  return vim.diagnostic.get(buffer, { severity = vim.diagnostic.severity.ERROR })
end
local function shows(error)
  for _, d in ipairs(errors()) do
    if d.lnum == error.lnum and d.message == error.message then return true end
  end
  return false
end
vim.wait(10000, function()
  for _, d in ipairs(errors()) do
    if d.lnum == 1 then return true end
  end
  return false
end, 20)
for _ = 1, 3 do
  local slip = errors()[1]
  if not slip then break end
  local range = { start = { line = slip.lnum, character = slip.col },
                  ['end'] = { line = slip.end_lnum or slip.lnum,
                              character = slip.end_col or slip.col } }
  local actions = client.request_sync('textDocument/codeAction',
    { textDocument = document, range = range, context = { diagnostics = {} } }, 5000, buffer)
  local action = actions and actions.result and actions.result[1]
  if not action then break end
  out:write('fixed ' .. slip.lnum .. ' ' .. action.title .. '\n')
  vim.lsp.util.apply_workspace_edit(action.edit, client.offset_encoding)
  vim.wait(10000, function() return not shows(slip) end, 20)
end
out:write('errors ' .. #errors() .. '\n')
out:write('text ' .. table.concat(vim.api.nvim_buf_get_lines(buffer, 0, 3, false), '|') .. '\n')

-- Neovim 0.7 shows no inlay hints, but asks for them as any request.
local hints = vim.lsp.buf_request_sync(buffer, 'textDocument/inlayHint',
  { textDocument = document, range = { start = { line = 4, character = 0 },
                                       ['end'] = { line = 5, character = 0 } } }, 5000)
for _, answer in pairs(hints or {}) do
  for _, hint in ipairs(answer.result or {}) do
    out:write(string.format('hint %d:%d %s\n', hint.position.line, hint.position.character,
                            hint.label))
  end
end
out:close()
client.stop()
vim.wait(2000, function() return client.is_stopped() end, 20)
vim.cmd('qall!')
