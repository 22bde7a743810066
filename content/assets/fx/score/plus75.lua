-- Score effect of a treat worth 75: green and gold specks.
dofile("fx/lib/effects.lua")
Burst{count = 16, rise = 120, colour = Color(0.6, 1, 0.4, 1)}
