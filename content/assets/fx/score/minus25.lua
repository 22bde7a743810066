-- Score effect of a trick that costs 25: a few red specks.
dofile("fx/lib/effects.lua")
Burst{count = 8, rise = 40, colour = Color(0.9, 0.4, 0.3, 1)}
