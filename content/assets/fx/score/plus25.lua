-- Score effect of a treat worth 25: a few green specks.
dofile("fx/lib/effects.lua")
Burst{count = 8, rise = 90, colour = Color(0.5, 1, 0.5, 1)}
