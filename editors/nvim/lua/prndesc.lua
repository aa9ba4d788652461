-- prnls in Neovim 0.7 and later: one client for the descriptions of a folder, however often a
-- buffer is read again or given its file type again, and the server's features on the usual keys.
local M = {}

local options = { cmd = { 'prnls' }, keys = true }
-- Neovim 0.7 has no vim.lsp.start, which finds the running client itself: the client of each
-- folder is kept here.
local clients = {}

-- Options: cmd, the server's command line ({ 'prnls' }); keys = false leaves the keys alone.
function M.setup(opts)
  options = vim.tbl_extend('force', options, opts or {})
end

local function folder_of(buffer)
  local name = vim.api.nvim_buf_get_name(buffer)
  return name == '' and vim.fn.getcwd() or vim.fn.fnamemodify(name, ':p:h')
end

-- A client that is still starting counts: a second buffer opened meanwhile shares it.
local function client_of(folder)
  local client = clients[folder] and vim.lsp.get_client_by_id(clients[folder])
  if client and not client.is_stopped() then
    return client.id
  end
  clients[folder] = vim.lsp.start_client({ name = 'prnls', cmd = options.cmd, root_dir = folder })
  return clients[folder]
end

local function format()
  if vim.lsp.buf.format then
    vim.lsp.buf.format({ async = true })
  else
    vim.lsp.buf.formatting()
  end
end

-- The keys of later Neovims where they have one (K, CTRL-] through 'tagfunc', grn, gra).
local keys = {
  { 'K', vim.lsp.buf.hover, 'hover' },
  { 'gd', vim.lsp.buf.definition, 'definition' },
  { 'grn', vim.lsp.buf.rename, 'rename' },
  { 'gra', vim.lsp.buf.code_action, 'code actions' },
  { 'grf', format, 'format' },
}

local function set_keys(buffer)
  for _, key in ipairs(keys) do
    vim.keymap.set('n', key[1], key[2],
                   { buffer = buffer, silent = true, desc = 'prnls: ' .. key[3] })
  end
  vim.bo[buffer].omnifunc = 'v:lua.vim.lsp.omnifunc'
  vim.bo[buffer].tagfunc = 'v:lua.vim.lsp.tagfunc'
end

-- For the file type plugin's undo: the server forgets the buffer. The undo also runs when the
-- buffer is given its own file type again (":e!", ":set ft=prndesc"); it then stays attached,
-- without a detach and attach that Neovim would announce each time.
function M.detach(buffer)
  buffer = buffer == 0 and vim.api.nvim_get_current_buf() or buffer
  if vim.bo[buffer].filetype == 'prndesc' then
    return
  end
  local attached = vim.lsp.get_clients and vim.lsp.get_clients({ bufnr = buffer })
    or vim.lsp.buf_get_clients(buffer)
  for _, client in pairs(attached) do
    if client.name == 'prnls' then
      vim.lsp.buf_detach_client(buffer, client.id)
    end
  end
end

-- Where prnls cannot be started Neovim says so, and the buffer keeps its keys.
function M.attach(buffer)
  buffer = buffer == 0 and vim.api.nvim_get_current_buf() or buffer
  local id
  if vim.lsp.start then
    id = vim.lsp.start({ name = 'prnls', cmd = options.cmd, root_dir = folder_of(buffer) },
                       { bufnr = buffer })
  else
    id = client_of(folder_of(buffer))
    if id then
      vim.lsp.buf_attach_client(buffer, id)
    end
  end
  if id and options.keys then
    set_keys(buffer)
  end
end

-- For b:undo_ftplugin.
M.undo = 'setlocal omnifunc< tagfunc<'
for _, key in ipairs(keys) do
  -- Through :execute, as a mapping command takes the rest of the line, "|" included.
  M.undo = M.undo .. " | silent! execute 'nunmap <buffer> " .. key[1] .. "'"
end
M.undo = M.undo .. " | lua require('prndesc').detach(0)"

return M
