-- Hint twinkle: short glints on the hinted item once the ring has closed.
SetTexture("particles/spark.png")
SetBlendMode(kBlendAdditiveAlpha)

life = Allocate(1)
SetNumParticles(16)

pPosition:Init(dLocus + fRange(Vec2(-20, -20), Vec2(20, 20)))
life:Init(fRange(Value(0.3), Value(0.7)))

life:Anim(life - fTimeScale(Value(1)))
pColor:Anim(fAlpha(Color(1, 1, 1, 1), life * Value(2)))
Anim(fExpire(fLess(life, Value(0))))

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
