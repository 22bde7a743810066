-- Hint ring: one ring that closes in on the item the hint points at.
SetTexture("particles/ring.png")
SetBlendMode(kBlendAdditiveAlpha)
SetNumParticles(4)

life = Allocate(1)
size = Allocate(1)

life:Init(Value(1.2))
size:Init(Value(240))

life:Anim(life - fTimeStep())
size:Anim(size * 0.97)
Anim(fExpire(life < 0))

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
