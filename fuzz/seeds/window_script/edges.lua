-- A dialog with odd sizes, nested windows and a command that closes it.
local page = { name = 'edge', x = -5, y = 2147483647, w = -1, h = 0 }
table.insert(page, Text({ name = 't', label = '#', x = 0, y = 0, w = 100000, h = 40 }))
table.insert(page, Button({ name = 'b', close = true, x = 1, y = 1, w = 10, h = 10,
  command = function() PopModal() end,
  Text({ name = 'bt', label = 'ok', w = 10, h = 10 }) }))
Window(page)
for i = 1, 40 do if PostMessage then PostMessage(kGeneric, 'x' .. i) end end
while true do end
