-- A session of a real editor with prnls: open a description, wait for its diagnostics, ask
-- for a hover and a completion, and write what came back to $OUT.
local out = assert(io.open(os.getenv('OUT'), 'w'))
vim.cmd('edit ' .. vim.fn.fnameescape(os.getenv('DESCRIPTION')))
local buffer = vim.api.nvim_get_current_buf()
local id = vim.lsp.start_client({ name = 'prnls', cmd = { os.getenv('PRNLS') },
                                  root_dir = vim.fn.getcwd() })
vim.lsp.buf_attach_client(buffer, id)
vim.wait(10000, function() return #vim.diagnostic.get(buffer) > 0 end, 20)
for _, d in ipairs(vim.diagnostic.get(buffer)) do
  out:write(string.format('diagnostic %d:%d %d %s\n', d.lnum, d.col, d.severity, d.message))
end
local client = vim.lsp.get_client_by_id(id)
local document = { uri = vim.uri_from_bufnr(buffer) }
local hover = client.request_sync('textDocument/hover',
                                  { textDocument = document, position = { line = 2, character = 6 } },
                                  5000, buffer)
out:write('hover ' .. ((hover and hover.result and hover.result.contents.value) or 'none') .. '\n')
local completion = client.request_sync('textDocument/completion',
                                       { textDocument = document, position = { line = 3, character = 8 } },
                                       5000, buffer)
for _, item in ipairs((completion and completion.result) or {}) do
  out:write('completion ' .. item.label .. '\n')
end
out:close()
client.stop()
vim.wait(2000, function() return client.is_stopped() end, 20)
vim.cmd('qall!')
