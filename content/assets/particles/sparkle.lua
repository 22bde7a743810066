-- Sparkle: a few bright specks that glint around an item still to be found. Particles are
-- drawn where they were computed, so they start around the emitter (dLocus: where the effect
-- sprite was last drawn), drift upwards and fade out.
SetTexture("particles/spark.png")
SetBlendMode(kBlendAdditiveAlpha)

vel = Allocate(2)
life = Allocate(1)
SetNumParticles(24)

pPosition:Init(dLocus + fRange(Vec2(-30, -30), Vec2(30, 30)))
pScale:Init(fRange(Value(0.4), Value(0.9)))
vel:Init(fRange(Vec2(-10, -20), Vec2(10, -5)))
life:Init(fRange(Value(0.6), Value(1.2)))

pPosition:Anim(pPosition + fTimeScale(vel))
life:Anim(life - fTimeScale(Value(1)))
pColor:Anim(fAlpha(Color(1, 1, 0.85, 1), life))
Anim(fExpire(fLess(life, Value(0))))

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
