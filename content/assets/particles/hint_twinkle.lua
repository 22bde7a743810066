-- Hint twinkle: short glints on the hinted item once the ring has closed.
SetTexture("particles/spark.png")
SetBlendMode(kBlendAdditiveAlpha)
SetNumParticles(16)

pos = Allocate(2)
life = Allocate(1)

pos:Init(Vec2(fRandom(-20, 20), fRandom(-20, 20)))
life:Init(fRandom(0.3, 0.7))

life:Anim(life - fTimeStep())
Anim(fExpire(life < 0))

elapsed = 0
function Create() end

function Update(seconds)
    elapsed = elapsed + seconds
    if elapsed < 1 then
        Spawn(1)
    elseif GetParticleCount() == 0 then
        Done()
    end
end
