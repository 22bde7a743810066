-- The cross-sell page: eight game slots (a description with its inline link, and a play
-- button), the site button and two centre lines. SetupXSell fills it from xsell/xsell.xml and
-- hides the slots the page leaves empty; the buttons are given by their centres.
local page = { name = 'xsell', config = 'xsell/xsell.xml', x = 0, y = 0, w = 1024, h = 768 }

table.insert(page, Text({ name = 'centertext1', label = '#More games', x = 112, y = 24, w = 800, h = 40 }))
table.insert(page, Text({ name = 'centertext2', label = '#', x = 112, y = 64, w = 800, h = 30 }))

for n = 1, 8 do
  local top = 110 + (n - 1) * 72
  table.insert(page, Text({ name = 'descrip' .. n, label = '#', x = 40, y = top, w = 760, h = 64 }))
  table.insert(page, Button({ name = 'xsellbutton' .. n, x = 900, y = top + 30, w = 160, h = 40,
    command = function() LaunchGameLink(n) end,
    Text({ name = 'play' .. n, label = '#Play', w = 160, h = 40 }) }))
end

table.insert(page, Button({ name = 'gamesite', x = 512, y = 720, w = 240, h = 40,
  command = function() LaunchGameLink(0) end,
  Text({ name = 'sitelabel', label = '#More games online', w = 240, h = 40 }) }))
table.insert(page, Button({ name = 'xsellclose', close = true, x = 960, y = 8, w = 56, h = 32,
  Text({ name = 'closelabel', label = '#Close', w = 56, h = 32 }) }))

MakeDialog({ XSellWindow(page) })
SetupXSell()
