-- Trail of a treat to its counter (counter 2): orange specks.
dofile("fx/lib/effects.lua")
Trail{seconds = 1.2, colour = Color(1, 0.65, 0.25, 1)}
