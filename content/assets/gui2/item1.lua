-- Trail of a trick to its counter (counter 1 on the strip at the top): violet specks.
dofile("fx/lib/effects.lua")
Trail{seconds = 1.2, colour = Color(0.75, 0.35, 0.95, 1)}
