/*
 * Runs keyframed timelines against a millisecond clock and lets Lua keyframes steer them.
 * TAnimationInstance keeps the timing: a start time shifted by pauses, with elapsed time read from
 * the clock. T2dAnimationInstance walks the keyframe list: Update spends elapsed milliseconds
 * against a time balance, ExecuteUntilWait runs keyframes until one asks for a wait, and jumps,
 * switches and Lua keyframes move mIndex themselves. A Lua keyframe talks to the script through a
 * per-instance table gAnimData[key], reached as thisAnim, whose request fields are read and
 * cleared after each run.
 */
#include "core/sprites/TAnimationInstance.h"

#include "core/platform/Log.h"
#include "core/platform/TClock.h"
#include "core/render/TAnimatedTexture.h"
#include "core/script/TLuaTable.h"
#include "core/ui/TWindowManager.h"
#include "core/ui/TWindowScript.h"

#include <lua.hpp>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace TS50
{
namespace
{

// At most this much lag is caught up per update, so a stalled game does not race through.
constexpr int32_t kMaxCatchUp = 200;
// What a Lua keyframe's number fields read as when Lua left them unset.
constexpr double kUnset = -100.0;

// Instances are told apart in Lua by a serial number, never by their (reusable) address.
std::atomic<uint64_t> gNextSerial{1};

TScript* WindowScript()
{
    TWindowManager* manager = TWindowManager::Instance();
    // Without a window manager there is no script, and the Lua paths below skip their work.
    return manager ? manager->GetScript() : nullptr;
}

int LeadingNumber(const TString& text)
{
    // Leading digits are read and the rest ignored: "12abc" gives 12, and text with no leading
    // number gives 0.
    return static_cast<int>(std::strtol(text.CStr(), nullptr, 10));
}

} // namespace

// ---------------------------------------------------------------------------------------------

TAnimationInstance::TAnimationInstance(std::shared_ptr<TAnimation> animation,
                                       std::shared_ptr<TClock> clock)
    : mAnimation(std::move(animation)), mClock(std::move(clock))
{
    // With no clock given, the instance runs on its own clock, resumed at once so time advances.
    if (!mClock)
    {
        mClock = TClock::Create();
        mClock->Resume();
    }
    mStart = Now();
}

TAnimationInstance::~TAnimationInstance() = default;

int32_t TAnimationInstance::Now() const
{
    // Clock readings are treated as milliseconds and cut to 32 bits; GetElapsed divides by 1000.
    return static_cast<int32_t>(mClock->Now());
}

void TAnimationInstance::Update()
{
    const int32_t now = Now();
    // A clock that went back before the start moves the start with it, so elapsed time does not go
    // negative.
    if (now < mStart)
        mStart = now;
}

float TAnimationInstance::GetPlayTime()
{
    const int32_t now = Now();
    if (now < mStart)
        return 0.0f;
    float seconds = GetElapsed();
    if (mAnimation && seconds > mAnimation->GetDuration())
        seconds = mAnimation->GetDuration();
    return seconds < 0.0f ? 0.0f : seconds;
}

void TAnimationInstance::SetAnimation(std::shared_ptr<TAnimation> animation)
{
    mAnimation = std::move(animation);
}

void TAnimationInstance::SetClock(std::shared_ptr<TClock> clock)
{
    mClock = std::move(clock);
    if (!mClock)
    {
        mClock = TClock::Create();
        mClock->Resume();
    }
}

void TAnimationInstance::Pause(bool pause)
{
    if (pause)
    {
        // mPauseTime of 0 means not paused; a second pause keeps the first pause time.
        if (mPauseTime == 0)
            mPauseTime = Now();
        return;
    }
    if (mPauseTime != 0)
    {
        // Paused at 5000 and resumed at 7000, the start moves 2000 later, so elapsed time resumes
        // where it stopped.
        mStart += Now() - mPauseTime;
        mPauseTime = 0;
    }
}

float TAnimationInstance::GetElapsed()
{
    // While paused, the elapsed time stays frozen at the pause.
    const int32_t end = mPauseTime != 0 ? mPauseTime : Now();
    return static_cast<float>(end - mStart) / 1000.0f;
}

void TAnimationInstance::SetTime(float seconds)
{
    if (seconds < 0.0f)
        seconds = 0.0f;
    const int32_t now = Now();
    // Now 10000 and 2.5 seconds give a start of 7500; a pause in force moves to now so the new
    // time holds during it.
    mStart = now - static_cast<int32_t>(seconds * 1000.0f);
    if (mPauseTime != 0)
        mPauseTime = now;
}

void TAnimationInstance::Stop()
{
    mStart = static_cast<int32_t>(GetElapsed() * 1000.0f);
    mPauseTime = 0;
    mAnimation.reset();
}

// ---------------------------------------------------------------------------------------------

std::shared_ptr<TKeyFramedAnimation>
AsKeyFramedAnimation(const std::shared_ptr<TAnimation>& animation)
{
    std::shared_ptr<TAnimation> current = animation;
    // A delegate chain that loops back would otherwise never end.
    for (int hops = 0; current && hops < 16; ++hops)
    {
        // After 16 links without a T2dAnimation the result is empty.
        if (current->IsA(T2dAnimation::ClassId()))
            return std::dynamic_pointer_cast<TKeyFramedAnimation>(current);
        current = std::dynamic_pointer_cast<TAnimation>(current->GetDelegate());
    }
    return nullptr;
}

std::shared_ptr<T2dAnimationInstance> StartAnimationInstance(std::shared_ptr<TAnimation> animation,
                                                             std::shared_ptr<TClock> clock)
{
    return std::make_shared<T2dAnimationInstance>(std::move(animation), std::move(clock));
}

T2dAnimationInstance::T2dAnimationInstance(std::shared_ptr<TAnimation> animation,
                                           std::shared_ptr<TClock> clock)
    : TAnimationInstance(std::move(animation), std::move(clock)),
      mTimeline(AsKeyFramedAnimation(mAnimation)), mSerial(gNextSerial++)
{
    // The reference point for Update's first delta, about zero for a new instance.
    mLastTime = static_cast<int32_t>(GetElapsed() * 1000.0f);
}

T2dAnimationInstance::~T2dAnimationInstance()
{
    // Only an instance whose table was made has a gAnimData entry to remove.
    if (!mLuaTableMade)
        return;
    if (TScript* script = WindowScript())
        script->DoLuaString(TString::Format("gAnimData[ '%s' ]=nil;", LuaKey().CStr()));
}

TString T2dAnimationInstance::LuaKey() const
{
    // At least eight hex digits: serial 26 gives "0x0000001a".
    return TString::Format("0x%08llx", static_cast<unsigned long long>(mSerial));
}

int T2dAnimationInstance::KeyFrameCount() const
{
    return mTimeline ? static_cast<int>(mTimeline->GetKeyFrames().Size()) : 0;
}

const T2dKeyFrame& T2dAnimationInstance::CurrentKeyFrame() const
{
    static const T2dKeyFrame kDefault;
    // Index -1 before the start, or any index outside the list, reads as a default keyframe.
    if (mIndex >= 0 && mIndex < KeyFrameCount())
        return mTimeline->GetKeyFrames()[mIndex];
    return kDefault;
}

bool T2dAnimationInstance::CheckEnd()
{
    const int count = KeyFrameCount();
    // The end is one past the last keyframe; the index goes back to the last so CurrentKeyFrame
    // stays in range, and playback stops. An empty list leaves the index at -1.
    if (mIndex != count)
        return false;
    mIndex = count - 1;
    mRunning = false;
    return true;
}

int T2dAnimationInstance::ExecuteUntilWait()
{
    int wait = 0;
    // A timeline of only jumps would loop for ever; a bound turns it into a one-frame wait.
    for (int guard = 0; wait == 0 && guard < 10000; ++guard)
        wait = ExecuteKeyFrame();
    return wait == 0 ? 1 : wait;
}

void T2dAnimationInstance::Update()
{
    TAnimationInstance::Update();
    const int32_t now = static_cast<int32_t>(GetElapsed() * 1000.0f);
    // Without elapsed time nothing happens, except on the first update (index -1), which must run
    // the opening keyframes.
    if ((now == mLastTime && mIndex != -1) || !mRunning || !mTimeline)
        return;
    for (;;)
    {
        if (IsPaused())
            return;
        bool skipToEnd = false;
        // A new start and a switched timeline, where SwitchTimeline set both to -1, begin at the
        // first keyframe with a fresh balance; mTimeBalance holds minus the milliseconds still to
        // wait.
        if (mIndex == -1 || mTextureFrame == -1)
        {
            if (mIndex == -1)
                mIndex = 0;
            mTextureFrame = 0;
            mTimeBalance = 0;
            mTimeBalance -= ExecuteUntilWait();
            // If the opening keyframes switched again, the outer loop restarts on the new timeline
            // without spending time.
            skipToEnd = mSwitched;
        }
        if (!skipToEnd)
        {
            int32_t delta = now - mLastTime;
            if (delta > kMaxCatchUp)
                delta = kMaxCatchUp;
            for (;;)
            {
                const T2dKeyFrame& kf = CurrentKeyFrame();
                // A keyframe waiting 100 leaves balance -100; a delta of 30 gives -70 and returns;
                // a later delta of 90 reaches 20, so the keyframe is passed and 20 ms count
                // against the next wait.
                if (!mRunning || mTimeBalance + delta < 0)
                {
                    mTimeBalance += delta;
                    mLastTime = now;
                    return;
                }
                // Only a keyframe with nonzero time is stepped past here; one whose time reads 0
                // stays current and runs again, which is how a Lua keyframe held by a delay
                // reaches its pending jump.
                if (mTimeline->GetKeyFrameTime(kf, mDefaultFrameTime) != 0)
                {
                    ++mIndex;
                    if (CheckEnd())
                        return;
                }
                delta += mTimeBalance;
                mTimeBalance = 0;
                mTimeBalance -= ExecuteUntilWait();
                if (IsPaused())
                {
                    mSwitched = false;
                    return;
                }
                // mLastTime has not moved, so the outer loop restarts the new timeline and spends
                // the same delta on it.
                if (mSwitched)
                    break;
            }
        }
        mSwitched = false;
        if (!mRunning)
            return;
    }
}

int T2dAnimationInstance::ExecuteKeyFrame()
{
    if (!mTimeline)
        return 1;
    const T2dKeyFrame& kf = CurrentKeyFrame();
    // Returns milliseconds to wait, 0 meaning run the next keyframe at once. Frame and hold
    // keyframes leave mIndex alone; Update steps past them when their time is up.
    switch (kf.kind)
    {
    case T2dKeyFrame::kFrame:
    case T2dKeyFrame::kHold:
    default:
    {
        if (kf.kind == T2dKeyFrame::kFrame)
            mTextureFrame = kf.frame;
        // Resuming through Pause(false) steps past a pause keyframe.
        if (kf.time == T2dKeyFrame::kPause)
        {
            Pause(true);
            return 1;
        }
        const int t = mTimeline->GetKeyFrameTime(kf, mDefaultFrameTime);
        // A zero time still waits 1 ms so the run ends here.
        return t == 0 ? 1 : t;
    }
    case T2dKeyFrame::kJump:
    {
        const int target = LeadingNumber(kf.argument);
        mIndex = target;
        // An invalid target restarts at keyframe 0; CheckEnd then ends only an empty timeline.
        if (target < 0 || target >= KeyFrameCount())
        {
            DebugLog(TString::Format(
                "Animation failure: Timeline %s has a jumpto command that references an "
                "illegal keyframe %d",
                mTimeline->GetName().CStr(), target));
            mIndex = 0;
        }
        return CheckEnd() ? 1 : 0;
    }
    case T2dKeyFrame::kSwitch:
    {
        const TString target = kf.argument; // the switch replaces the keyframe list
        // A 1 ms wait lets Update see mSwitched and restart on the new list.
        if (SwitchTimeline(target))
            return 1;
        DebugLog(TString::Format("Animation switch-to command has invalid target animation %s",
                                 target.CStr()));
        ++mIndex;
        return CheckEnd() ? 1 : 0;
    }
    case T2dKeyFrame::kLua:
        return ExecuteLua(kf);
    case T2dKeyFrame::kComment:
        ++mIndex;
        return CheckEnd() ? 1 : 0;
    }
}

TString T2dAnimationInstance::FullName() const
{
    // Gives "texture<timeline>", the form SwitchTimeline parses.
    if (std::shared_ptr<TAnimatedTexture> owner = AsAnimatedTexture(mTimeline->GetOwner()))
        return TString::Format("%s<%s>", owner->GetName().CStr(), mTimeline->GetName().CStr());
    return mAnimation ? mAnimation->GetName() : mTimeline->GetName();
}

int T2dAnimationInstance::ExecuteLua(const T2dKeyFrame& keyFrame)
{
    // A keyframe held by delay or textureframe comes back here after its wait: the parked target
    // becomes current and runs at once.
    if (mJumpPending)
    {
        mJumpPending = false;
        mIndex = mPendingIndex;
        return ExecuteKeyFrame();
    }
    TScript* script = WindowScript();
    lua_State* L = script ? script->GetLuaState() : nullptr;
    if (!L)
    {
        ++mIndex;
        return CheckEnd() ? 1 : 0;
    }
    EnsureLuaTable();

    // thisAnim = gAnimData[key]; thisAnim.current = { a = name, kf = index }. The name goes
    // through the stack: a texture or timeline name never becomes Lua code.
    const int top = lua_gettop(L);
    lua_getglobal(L, "gAnimData");
    if (lua_istable(L, -1))
    {
        lua_getfield(L, -1, LuaKey().CStr());
        lua_setglobal(L, "thisAnim");
    }
    lua_settop(L, top);
    lua_getglobal(L, "thisAnim");
    if (lua_istable(L, -1))
    {
        // thisAnim.current tells the Lua code which timeline and keyframe it runs in.
        lua_createtable(L, 0, 2);
        const TString name = FullName();
        lua_pushlstring(L, name.CStr(), name.ByteLength());
        lua_setfield(L, -2, "a");
        lua_pushinteger(L, mIndex);
        lua_setfield(L, -2, "kf");
        lua_setfield(L, -2, "current");
    }
    lua_settop(L, top);
    const TString code = keyFrame.argument; // the keyframe may go away with a switch
    script->DoLuaString(code);

    std::unique_ptr<TLuaTable> anim(script->GetGlobalTable("thisAnim"));
    // Without a thisAnim table nothing was requested, and the keyframe is stepped past.
    if (!anim)
    {
        ++mIndex;
        return CheckEnd() ? 1 : 0;
    }
    const TString jumpTo = anim->GetString("jumpto", "");
    const TString switchTo = anim->GetString("switchtotimeline", "");
    const double delay = anim->GetNumber("delay", kUnset);
    const double textureFrame = anim->GetNumber("textureframe", kUnset);
    const double defaultTime = anim->GetNumber("defaulttime", kUnset);
    // The requests are used up: clear them so the next Lua keyframe starts clean.
    anim->Push();
    if (lua_istable(L, -1))
    {
        for (const char* field :
             {"jumpto", "switchtotimeline", "delay", "textureframe", "defaulttime"})
        {
            lua_pushnil(L);
            lua_setfield(L, -2, field);
        }
    }
    lua_pop(L, 1);

    if (defaultTime != kUnset)
        mDefaultFrameTime = static_cast<int32_t>(defaultTime);
    const int32_t index = mIndex;
    int32_t next = index + 1;
    int result = 0;
    if (!switchTo.IsEmpty())
    {
        if (SwitchTimeline(switchTo))
        {
            result = 1;
            // -1 matches the index SwitchTimeline set, so Update restarts on the new timeline.
            next = -1;
        }
        else
        {
            DebugLog(TString::Format(
                "Animation Lua command failed: switchtotimeline target timeline [%s] not found.",
                switchTo.CStr()));
        }
    }
    if (!jumpTo.IsEmpty())
    {
        next = LeadingNumber(jumpTo);
        // "12" gives 12 and "0" gives 0, while "walk" reads as 0 without a leading '0', so
        // FindFrame looks the name up.
        if (next == 0 && jumpTo.CStr()[0] != '0')
            next = mTimeline->FindFrame(jumpTo);
    }
    if (delay != kUnset)
    {
        // A delay keeps this keyframe current and parks the target for its next run; -1 pauses
        // instead of waiting.
        mPendingIndex = next;
        next = index;
        mJumpPending = true;
        if (delay == -1.0)
        {
            Pause(true);
            result = 1;
        }
        else
        {
            result = mTimeline->ResolveTime(static_cast<int>(delay), mDefaultFrameTime);
        }
    }
    if (textureFrame != kUnset)
    {
        // A textureframe also holds this keyframe but keeps a target already parked by delay;
        // without a delay it waits the default frame time.
        if (!mJumpPending)
            mPendingIndex = next;
        next = index;
        mJumpPending = true;
        mTextureFrame = static_cast<int32_t>(textureFrame);
        if (delay == kUnset)
            result = mTimeline->ResolveTime(T2dKeyFrame::kDefaultTime, mDefaultFrameTime);
    }
    mIndex = next;
    // With no request the result stays 0, so ExecuteUntilWait goes straight on to the next
    // keyframe.
    return CheckEnd() ? 1 : result;
}

bool T2dAnimationInstance::SwitchTimeline(const TString& name)
{
    std::shared_ptr<TKeyFramedAnimation> found;
    // A name with '<' selects another texture's timeline and records that texture; a plain name is
    // looked up in the current owner.
    if (!std::strchr(name.CStr(), '<'))
    {
        if (std::shared_ptr<TAnimatedTexture> owner = AsAnimatedTexture(mTimeline->GetOwner()))
            found = owner->GetAnimation(name);
    }
    else if (std::shared_ptr<TAnimatedTexture> texture =
                 TAnimatedTexture::Get(GetAnimationBaseName(name), true))
    {
        found = texture->GetAnimation(GetTimelineName(name));
        if (found)
            mTexture = texture;
    }
    // A failed lookup leaves timeline, index and texture frame as they were.
    if (!found)
        return false;
    SetAnimation(found);
    mIndex = -1;
    mTextureFrame = -1;
    mSwitched = true;
    return true;
}

void T2dAnimationInstance::EnsureLuaTable()
{
    if (mLuaTableMade)
        return;
    TScript* script = WindowScript();
    if (!script)
        return;
    // Made once, and only when a script exists; until then each call tries again.
    mLuaTableMade = true;
    script->DoLuaString(TString::Format(
        "gAnimData = gAnimData or {}; gAnimData[ '%s' ] = { defaultframetime = %d; stack={}; }",
        LuaKey().CStr(), mDefaultFrameTime));
}

void T2dAnimationInstance::SetAnimation(std::shared_ptr<TAnimation> animation)
{
    // A non-keyframed animation leaves mTimeline empty, and Update then does nothing.
    mTimeline = AsKeyFramedAnimation(animation);
    TAnimationInstance::SetAnimation(std::move(animation));
}

void T2dAnimationInstance::SetTime(float seconds)
{
    TAnimationInstance::SetTime(seconds);
    mRunning = true;
    // Keyframes rewind to the first whatever the offset; only the clock takes it.
    mIndex = 0;
    mTimeBalance = 0;
    // Update measures from here, so time before the call is not caught up.
    mLastTime = static_cast<int32_t>(GetElapsed() * 1000.0f);
    if (seconds != 0.0f)
        DebugLog("Tessaline doesn't support arbitrary time offsets within a keyframed animation; "
                 "rewinding.");
}

void T2dAnimationInstance::SetClock(std::shared_ptr<TClock> clock)
{
    // Read on the old clock before it is replaced.
    const float elapsed = GetElapsed();
    TAnimationInstance::SetClock(std::move(clock));
    SetTime(elapsed);
}

void T2dAnimationInstance::Pause(bool pause)
{
    const bool wasPaused = IsPaused();
    TAnimationInstance::Pause(pause);
    // Only a resume from a pause keyframe goes on: it steps past it and runs to the next wait,
    // stopping on the last keyframe at the end.
    if (!wasPaused || pause || CurrentKeyFrame().time != T2dKeyFrame::kPause)
        return;
    ++mIndex;
    if (mIndex >= KeyFrameCount())
    {
        mIndex = KeyFrameCount() - 1;
        mRunning = false;
        return;
    }
    ExecuteUntilWait();
}

} // namespace TS50
