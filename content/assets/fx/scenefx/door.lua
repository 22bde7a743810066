-- The door of the demo hall opens: dust falls from its frame.
SetTexture("particles/spark.png")
SetNumParticles(40)

pos = Allocate(2)
vel = Allocate(2)
life = Allocate(1)

pos:Init(Vec2(fRandom(-80, 80), Value(-130)))
vel:Init(Vec2(fRandom(-5, 5), fRandom(20, 60)))
life:Init(fRandom(0.8, 1.6))

pos:Anim(pos + vel * fTimeStep())
life:Anim(life - fTimeStep())
Anim(fExpire(life < 0))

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
