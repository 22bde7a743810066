-- Shapes of effect the demo's score effects and counter trails share; each effect file
-- dofile()s this and calls one of them with its own numbers and colour.

-- A burst of `count` specks from the emitter, rising at up to `rise` pixels a second and
-- fading within a second; the effect ends once the last speck is gone.
function Burst(t)
    SetTexture("particles/spark.png")
    SetBlendMode(kBlendAdditiveAlpha)

    vel = Allocate(2)
    life = Allocate(1)
    SetNumParticles(t.count)

    pPosition:Init(dLocus + fRange(Vec2(-12, -12), Vec2(12, 12)))
    pScale:Init(fRange(Value(0.6), Value(1.1)))
    vel:Init(fRange(Vec2(-60, -t.rise), Vec2(60, -20)))
    life:Init(fRange(Value(0.6), Value(1)))

    pPosition:Anim(pPosition + fTimeScale(vel))
    life:Anim(life - fTimeScale(Value(1)))
    pColor:Anim(fAlpha(t.colour, life))
    Anim(fExpire(fLess(life, Value(0))))

    local started = false
    function Create() end
    function Update(seconds)
        if not started then
            Spawn(t.count)
            started = true
        elseif GetParticleCount() == 0 then
            Done()
        end
    end
end

-- Specks left behind by a moving emitter for `seconds`, each fading in half a second.
function Trail(t)
    SetTexture("particles/spark.png")
    SetBlendMode(kBlendAdditiveAlpha)

    life = Allocate(1)
    SetNumParticles(60)

    pPosition:Init(dLocus + fRange(Vec2(-5, -5), Vec2(5, 5)))
    pScale:Init(fRange(Value(0.5), Value(0.9)))
    life:Init(Value(0.5))

    life:Anim(life - fTimeScale(Value(1)))
    pColor:Anim(fAlpha(t.colour, life * Value(2)))
    Anim(fExpire(fLess(life, Value(0))))

    local elapsed = 0
    function Create() end
    function Update(seconds)
        elapsed = elapsed + seconds
        if elapsed < t.seconds then
            Spawn(3)
        elseif GetParticleCount() == 0 then
            Done()
        end
    end
end
