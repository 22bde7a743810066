-- Hint ring: rings that close in on the item the hint points at, one every 0.6 seconds for
-- three seconds, so the mark stays while the hint lasts.
SetTexture("particles/ring.png")
SetBlendMode(kBlendAdditiveAlpha)

life = Allocate(1)
SetNumParticles(4)

pPosition:Init(dLocus)
pScale:Init(Value(3))
life:Init(Value(1))

life:Anim(life - fTimeScale(Value(1)))
pScale:Anim(pScale - fTimeScale(Value(2.4)))
Anim(fExpire(fLess(life, Value(0))))

elapsed = 0
spawned = 0
function Create() end

function Update(seconds)
    elapsed = elapsed + seconds
    if spawned < 5 then
        if elapsed >= spawned * 0.6 then
            Spawn(1)
            spawned = spawned + 1
        end
    elseif GetParticleCount() == 0 then
        Done()
    end
end
