list = { function() while true do end end }
