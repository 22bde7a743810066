-- Score effect of a treat worth 100: a tall gold burst.
dofile("fx/lib/effects.lua")
Burst{count = 24, rise = 150, colour = Color(1, 0.9, 0.3, 1)}
