-- Score effect of a trick that costs 100: red specks.
dofile("fx/lib/effects.lua")
Burst{count = 20, rise = 40, colour = Color(0.9, 0.2, 0.2, 1)}
