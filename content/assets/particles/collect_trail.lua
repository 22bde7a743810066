-- Collect trail: a stream of specks that follows a found item to its row of the find list.
SetTexture("particles/spark.png")
SetBlendMode(kBlendAdditiveAlpha)
SetNumParticles(60)

pos = Allocate(2)
life = Allocate(1)
colour = Allocate(4)

pos:Init(Vec2(fRandom(-4, 4), fRandom(-4, 4)))
life:Init(Value(0.5))
colour:Init(Color(1, 0.9, 0.5, 1))

life:Anim(life - fTimeStep())
colour:Anim(Color(1, 0.9, 0.5, 1) * (life * 2))
Anim(fExpire(life < 0))

elapsed = 0
function Create() end

function Update(seconds)
    elapsed = elapsed + seconds
    if elapsed < 1.5 then
        Spawn(3)
    elseif GetParticleCount() == 0 then
        Done()
    end
end
