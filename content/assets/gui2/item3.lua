-- Trail of a frosty find to its counter (counter 3): icy specks.
dofile("fx/lib/effects.lua")
Trail{seconds = 1.2, colour = Color(0.6, 0.9, 1, 1)}
