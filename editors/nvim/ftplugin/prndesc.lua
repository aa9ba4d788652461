-- Starts prnls for the description (or attaches the buffer to the one already serving its
-- folder), unless vim.g.prndesc_lsp is false.
if vim.g.prndesc_lsp == false then
  return
end
local prndesc = require('prndesc')
prndesc.attach(0)
local undo = vim.b.undo_ftplugin
vim.b.undo_ftplugin = (undo and undo ~= '' and undo .. ' | ' or '') .. prndesc.undo
