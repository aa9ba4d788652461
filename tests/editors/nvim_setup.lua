-- A Neovim session with the shipped files on 'runtimepath' and prnls on PATH, as a user has
-- them: it reads a description again and sets its file type again, opens a second one beside
-- it, presses the keys and writes to $OUT what it found. Each wait ends early once it is met.
local out = assert(io.open(os.getenv('OUT'), 'w'))
local function say(...)
  out:write(string.format(...) .. '\n')
end
vim.opt.runtimepath:prepend(os.getenv('VIMFILES') .. ',' .. os.getenv('NVIMFILES'))
vim.cmd('filetype plugin on')

local function prnls_clients()
  local ids = {}
  for _, client in pairs(vim.lsp.get_active_clients()) do
    if client.name == 'prnls' and not client.is_stopped() then
      table.insert(ids, client.id)
    end
  end
  return ids
end
local function diagnostics(buffer)
  local found = {}
  for _, d in ipairs(vim.diagnostic.get(buffer)) do
    table.insert(found, string.format('%d:%d %s', d.lnum, d.col, (d.message:gsub('\n', ' | '))))
  end
  table.sort(found)
  return table.concat(found, ' / ')
end
-- Waits for the buffer's diagnostics, then a while more, for any that a second client would add.
-- Then the clients, counted once all of them have started.
local function settled(buffer)
  vim.wait(10000, function() return #vim.diagnostic.get(buffer) > 0 end, 20)
  vim.wait(500)
  return string.format('%d client, %s', #prnls_clients(), diagnostics(buffer))
end

vim.cmd('edit ' .. vim.fn.fnameescape(os.getenv('WORK') .. '/a.prd'))
local a = vim.api.nvim_get_current_buf()
say('a.prd: %s %s %q', vim.bo.filetype, vim.bo.fileencoding, vim.fn.getline(1))
say('opened: %s', settled(a))
vim.cmd('edit!')
say('edit!: %s', settled(a))
vim.cmd('set filetype=prndesc')
vim.cmd('set filetype=prndesc')
say('set ft twice: %s', settled(a))
-- Read again or given its own file type again, the buffer stays attached: no detach is announced.
say('detached meanwhile: %s', vim.fn.execute('messages'):find('Detached') and 'yes' or 'no')

local function keys()
  local found = {}
  for _, key in ipairs({ 'K', 'gd', 'grn', 'gra', 'grf' }) do
    local map = vim.fn.maparg(key, 'n', false, true)
    table.insert(found, key .. (map.buffer == 1 and '' or ' unmapped'))
  end
  return string.format('%s; omnifunc=%s tagfunc=%s', table.concat(found, ' '), vim.bo.omnifunc,
                       vim.bo.tagfunc)
end
say('keys: %s', keys())
vim.cmd('set filetype=text')
say('as text: %s; attached %d', keys(), #vim.lsp.buf_get_clients(a))
vim.cmd('set filetype=prndesc')
say('again: %s, attached %d', settled(a), #vim.lsp.buf_get_clients(a))

vim.cmd('edit ' .. vim.fn.fnameescape(os.getenv('WORK') .. '/b.prd'))
local b = vim.api.nvim_get_current_buf()
say('b.prd: %s', settled(b))

-- K on a control-code name: the hover's floating window.
vim.cmd('buffer ' .. a)
vim.api.nvim_win_set_cursor(0, { 3, 6 })
vim.api.nvim_feedkeys('K', 'x', false)
local float
vim.wait(5000, function()
  for _, window in ipairs(vim.api.nvim_list_wins()) do
    if vim.api.nvim_win_get_config(window).relative ~= '' then
      float = window
    end
  end
  return float ~= nil
end, 20)
local shown = float and vim.api.nvim_buf_get_lines(vim.api.nvim_win_get_buf(float), 0, -1, false)
say('K: %s', shown and table.concat(shown, ' ') or 'no window')
if float then
  vim.api.nvim_win_close(float, true)
end
-- CTRL-] on a font's name goes to the line that defines it.
vim.api.nvim_win_set_cursor(0, { 4, 9 })
vim.cmd('normal! \29')
say('CTRL-]: line %d', vim.fn.line('.'))

out:close()
for _, id in ipairs(prnls_clients()) do
  vim.lsp.get_client_by_id(id).stop()
end
vim.wait(2000, function() return #prnls_clients() == 0 end, 20)
vim.cmd('qall!')
