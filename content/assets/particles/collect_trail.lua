-- Collect trail: a stream of specks left behind by a found item on its way to its row of the
-- find list. The emitter moves with the item; specks stay where they were born and fade.
dofile("fx/lib/effects.lua")
Trail{seconds = 1.5, colour = Color(1, 0.9, 0.5, 1)}
