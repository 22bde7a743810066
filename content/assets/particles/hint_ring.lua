-- Hint ring: one ring that closes in on the item the hint points at.
SetTexture("particles/ring.png")
SetBlendMode(kBlendAdditiveAlpha)

life = Allocate(1)
SetNumParticles(4)

pPosition:Init(dLocus)
pScale:Init(Value(4))
life:Init(Value(1.2))

life:Anim(life - fTimeScale(Value(1)))
pScale:Anim(pScale * Value(0.97))
Anim(fExpire(fLess(life, Value(0))))

started = false
function Create() end

function Update(seconds)
    if not started then
        Spawn(1)
        started = true
    elseif GetParticleCount() == 0 then
        Done()
    end
end
