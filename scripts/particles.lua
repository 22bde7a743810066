-- The particle library: the expression language that particle effects are written in.
-- Effects do not move particles themselves: operators and the f-functions build trees of
-- values, and Init / Anim hand each tree to the engine, which compiles it into a statement
-- run for every new particle (Init) or for every live particle on every step (Anim).

kBlendNormal = 0
kBlendOpaque = 1
kBlendAdditiveAlpha = 2
kBlendSubtractive = 3
kBlendMultiplicative = 4
kBlendMode = "blendmode"

ValueMT = {}

function CreateValue(name, args)
  t = { cmd = name, params = args }
  setmetatable(t, ValueMT)
  return t
end

local function AddOperators(mt)
  mt.__lt = function(a, b) return CreateValue("lt", { a, b }) end
  mt.__le = function(a, b) return CreateValue("le", { a, b }) end
  mt.__add = function(a, b) return CreateValue("add", { a, b }) end
  mt.__sub = function(a, b) return CreateValue("sub", { a, b }) end
  mt.__div = function(a, b) return CreateValue("div", { a, b }) end
  mt.__mul = function(a, b) return CreateValue("mul", { a, b }) end
  mt.__unm = function(a) return CreateValue("unm", { a }) end
end

AddOperators(ValueMT)
ValueMT.__index = function(value, key)
  if type(key) == "number" then
    return CreateValue("vindex", { value, key })
  end
  return ValueMT[key]
end

-- ParticleMemberMT is made by the engine: members are the engine's userdata.
AddOperators(ParticleMemberMT)
ParticleMemberMT.__index = function(member, key)
  if type(key) == "number" then
    local memberBase = GetParticleMemberParts(member)
    return CreateValue("index", { memberBase, key })
  end
  return ParticleMemberMT[key]
end

function ParticleMemberMT.Init(member, p)
  base, size = GetParticleMemberParts(member)
  CompileParameters({ CreateValue("assign", { p, base, size }) })
  AccumulateInitStream()
end

function ParticleMemberMT.Anim(member, p)
  base, size = GetParticleMemberParts(member)
  CompileParameters({ CreateValue("assign", { p, base, size }) })
  AccumulateAnimStream()
end

function fGreater(a, b) return fLess(b, a) end
function fGreaterEqual(a, b) return fLessEqual(b, a) end

function Init(statement)
  CompileParameters({ statement })
  AccumulateInitStream()
end

function Anim(statement)
  CompileParameters({ statement })
  AccumulateAnimStream()
end

-- Compiles every element of t (nested values first) and returns their sizes. The sizes are
-- local: arguments compile through this same function while the caller's list is filling.
function CompileParameters(t)
  local sizes = {}
  for i = 1, #t do
    sizes[i] = CompileParam(t[i])
  end
  return sizes
end

function Spawn(num)
  CreateParticles(num)
  Create()
end

function Value(x) return setmetatable({ x }, ValueMT) end
function Vec2(x, y) return setmetatable({ x, y }, ValueMT) end
function Vec3(x, y, z) return setmetatable({ x, y, z }, ValueMT) end
function Color(r, g, b, a) return setmetatable({ r, g, b, a }, ValueMT) end

function SetBlendMode(mode)
  SetRendererOption1(kBlendMode, mode)
end

-- A closure that turns a rate and the milliseconds of a step into whole particles,
-- carrying the rest over to the next step.
function NewParticleGenerator()
  local accumulator = 0
  ParticlesPerSecond = function(PPS, ms)
    accumulator = accumulator + ms
    local n = math.floor(accumulator / 1000 * PPS)
    if n > 0 then
      accumulator = accumulator - math.floor(n * 1000 / PPS)
    end
    return n
  end
  return ParticlesPerSecond
end

function NewTimeout(seconds)
  local remaining = seconds
  return function(step)
    if remaining < 0 then
      return true
    end
    remaining = remaining - step
    return false
  end
end

function SetTexture(texture)
  _SetTexture(texture)
end

function RequireVelocity()
  if not pVelocity then
    pVelocity = Allocate(2)
  end
end

function SetUpGravity(accel)
  RequireVelocity()
  pVelocity:Anim(pVelocity + fTimeScale(Vec2(0, accel)))
end

function Update() end

-- Effect parameters that an editing tool could expose; in the game they are their defaults.
function GUI_Slider(default) return default end
function GUI_Texture(default) return default end
function GUI_Select(default) return default end
function GUI_PickTexture(default) return default end
function GUI_Graph(t) return t end
function GUI_ColorPick(r, g, b, a) return r, g, b, a end
