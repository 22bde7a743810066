-- The door of the demo hall opens: dust falls from its frame, 130 pixels above the emitter.
SetTexture("particles/spark.png")

vel = Allocate(2)
life = Allocate(1)
SetNumParticles(40)

pPosition:Init(dLocus + fRange(Vec2(-80, -130), Vec2(80, -130)))
pScale:Init(fRange(Value(0.3), Value(0.6)))
pColor:Init(Color(0.8, 0.72, 0.6, 0.8))
vel:Init(fRange(Vec2(-5, 20), Vec2(5, 60)))
life:Init(fRange(Value(0.8), Value(1.6)))

pPosition:Anim(pPosition + fTimeScale(vel))
life:Anim(life - fTimeScale(Value(1)))
Anim(fExpire(fLess(life, Value(0))))

elapsed = 0
function Create() end

function Update(seconds)
    elapsed = elapsed + seconds
    if elapsed < 1 then
        Spawn(2)
    elseif GetParticleCount() == 0 then
        Done()
    end
end
