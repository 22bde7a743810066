-- Requests at and past the system's limits.
SetNumParticles(1000000)
a = Allocate(200)
b = Allocate(100)
c = Allocate(-1)
pPosition:Init(fRange(Vec2(-1, -1), Vec2(1, 1)))
a:Init(Value(1))
a:Anim(a - fTimeScale(Value(1)))
Anim(fExpire(fLess(a, Value(0))))
function Update(seconds) Spawn(100000) end
