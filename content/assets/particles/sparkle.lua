-- Sparkle: a few bright specks that glint around an item still to be found.
SetTexture("particles/spark.png")
SetBlendMode(kBlendAdditiveAlpha)
SetNumParticles(24)

pos = Allocate(2)
vel = Allocate(2)
life = Allocate(1)
size = Allocate(1)

pos:Init(Vec2(fRandom(-30, 30), fRandom(-30, 30)))
vel:Init(Vec2(fRandom(-10, 10), fRandom(-20, -5)))
life:Init(fRandom(0.6, 1.2))
size:Init(fRandom(6, 14))

pos:Anim(pos + vel * fTimeStep())
life:Anim(life - fTimeStep())
Anim(fExpire(life < 0))

elapsed = 0
function Create() end

function Update(seconds)
    elapsed = elapsed + seconds
    if elapsed < 2 then
        Spawn(1)
    elseif GetParticleCount() == 0 then
        Done()
    end
end
