// The window script without a display: the built-in script, the bound functions and their
// conversions, window types, the creation stack, the Lua message loop and deferred commands.
#include "tests/core/ui/WindowScriptTestSupport.h"

#include "core/platform/EngineServices.h"
#include "core/platform/TGameState.h"
#include "core/ui/TButton.h"
#include "core/ui/TMovieHost.h"
#include "core/ui/WindowServices.h"

#include <cstdlib>

using namespace TS50;

namespace
{

// A window whose attach always fails.
class TRefusingWindow : public TWindow
{
public:
    // Registered below as a window type, this window's failing OnAttach makes creation refuse it.
    static TWindow* Create() { return new TRefusingWindow(); }
    bool OnAttach() override { return false; }
};

// Must point at a live script before Lua calls deliver, since DeliverFromLua uses it without a
// check.
TWindowScript* gDeliveringScript = nullptr;

// deliver(name): hands the script a message while its coroutine runs.
int DeliverFromLua(lua_State* L)
{
    // Runs inside the script's own coroutine, which is the case where the script appends the
    // message to its queue instead of waking a wait; the name comes from Lua's first argument and
    // the message has no window.
    gDeliveringScript->DeliverMessage(new TMessage(kGeneric, lua_tostring(L, 1), nullptr), nullptr);
    return 0;
}

} // namespace

TEST_F(WindowScriptTest, BuiltInScriptRunsUnderItsChunkNameWithItsGlobals)
{
    // An error inside one of its functions names the chunk.
    Run("local ok, err = pcall(GetTag, nil, 'x'); where = string.match(err, '^[^:]*')");
    // Calling GetTag with a nil window fails inside the built-in chunk, and the part of the error
    // before the first colon is Lua's chunk label, built from kBuiltInChunkName.
    EXPECT_EQ(Global("where"),
              std::string("[string \"") + TWindowScript::kBuiltInChunkName + "\"]");

    Run("kinds = table.concat({kGeneric, kCloseWindow, kButtonPress, kModalClosed, "
        "kTextEditChanged, kCommandOnly, kSliderValChanged, kLowMemoryWarning}, ',')");
    // The message kind constants, in the order listed in the Lua table.
    EXPECT_EQ(Global("kinds"), "0,1,3,6,7,8,9,13");
    Run("consts = table.concat({kCenter, kMax, kPushButtonAlignment, kRadioButtonAlignment, "
        "kUserMessageBase, kTimeDefault}, ',') .. kGameVersion .. kHiscoreAnonymous");
    // kTimeDefault is -2, and the two string constants are appended after the numbers with no
    // separator.
    EXPECT_EQ(Global("consts"), "80000,160000,5,4,1000,-2versionhiscoreanon");
    for (const char* name : {"DoModal", "DisplaySplash", "WaitForMessage", "Gosub", "Returnsub",
                             "GotoFrame", "GotoTimeline", "Window", "Button", "Text", "Bitmap",
                             "TextEdit", "Slider", "SetTopModalOnly", "HandleGetMessage"})
    {
        // Each name must be a global function defined by the built-in script; popping it keeps the
        // Lua stack balanced across the loop.
        lua_getglobal(L(), name);
        EXPECT_TRUE(lua_isfunction(L(), -1)) << name;
        lua_pop(L(), 1);
    }
    Run("t = type(gMessageQueue) .. type(gCommandQueue) .. type(gAnimData) .. gCurID");
    // gCurID starts at 100, and the three queues start as tables.
    EXPECT_EQ(Global("t"), "tabletabletable100");
}

TEST_F(WindowScriptTest, FunctionsConvertTheirArgumentsAndResults)
{
    // Named top so that GetLabel has a window to find that is neither a TText nor a TButton.
    Push("top")->SetName("top");
    struct Case
    {
        const char* expression;
        const char* expected;
    };
    // Global turns each result into text, so booleans and nil compare as 'true', 'false' and
    // 'nil'. TagHotKey underlines the label letter that matches the key: 'ctrl-a' marks the a in
    // Cat, not the C, and a missing or empty key leaves the label plain. An ampersand before the
    // two-byte é is dropped and yields no key.
    const Case cases[] = {
        // A negative range comes back negative, not as its unsigned 32-bit pattern.
        {"RandRange(-3, -3)", "-3"},
        {"RandRange(5.9, 5.2)", "5"}, // truncated toward zero
        {"TagHotKey('P', 'Play')", "<u>P</u>lay"},
        {"TagHotKey('ctrl-a', 'Cat')", "C<u>a</u>t"},
        {"TagHotKey('x', 'Play')", "Play"},
        {"TagHotKey('', 'Play')", "Play"},
        {"table.concat({StripKeyFromLabel('&Options')}, '|')", "Options|@O"},
        {"table.concat({StripKeyFromLabel('Plain')}, '|')", "Plain|"},
        {"table.concat({StripKeyFromLabel('x&\\195\\169')}, '|')", "x\xC3\xA9|"},
        {"GetLabel('nothing')", "nothing_is_not_found"},
        {"GetLabel('top')", "top_is_not_a_TText_window_or_TButton"},
        {"_GetString('#As it stands')", "As it stands"},
        {"GetConfig('no such key', 'fallback')", "fallback"},
        {"IsEnabled('no such key')", "false"},
        {"_GetMovieVariable('x', 'd')", "d"},
        {"_SetMovieVariable('x', 'v')", "false"},
        {"_StartMovie('', true, true)", "false"},
        {"_StartMovie('intro', true, true)", "false"},
        {"_IsMoviePlaying()", "false"},
        {"IsMovieReady()", "false"},
        {"GetWindowDepth()", "2"},
        {"CreateNamedMessage(1005, 'note').type", "1005"},
        {"CreateNamedMessage(3, 'note').name", "note"},
        {"CreateNamedMessage(3, 'note').other", "nil"},
        {"RandFloat() >= 0 and RandFloat() < 1", "true"},
        {"type(GetTimer())", "number"},
    };
    for (const Case& c : cases)
    {
        // Each case assigns its expression to result, the way an engine call would run a chunk.
        Run((std::string("result = ") + c.expression).c_str());
        EXPECT_EQ(Global("result"), c.expected) << c.expression;
    }
    // Over 200 draws, low can only reach -3 and high only -1 if both ends of the negative range
    // are produced and nothing falls outside it.
    Run("low, high = 0, -10; for i = 1, 200 do local r = RandRange(-3, -1); "
        "if r < low then low = r end; if r > high then high = r end end");
    EXPECT_EQ(Global("low"), "-3");
    EXPECT_EQ(Global("high"), "-1");
}

TEST_F(WindowScriptTest, WindowLookupsFollowTheTopModalAndItsChain)
{
    TestModal* lower = Push("lower", 400, 300);
    AddWindow(lower, "below", TRect(0, 0, 10, 10));
    TestModal* top = Push("top", 200, 100);
    TWindow* box = AddWindow(top, "box", TRect(0, 0, 20, 10));

    // below belongs to lower, not to the top modal, yet SetWindowVisible still finds it and
    // returns true.
    Run("shown = SetWindowVisible('below', false)");
    EXPECT_EQ(Global("shown"), "true") << "found in an ancestor of the top modal window";
    EXPECT_FALSE(lower->FindChild("below", -1)->GetFlags() & kWindowVisible);
    Run("shown = SetWindowVisible('missing', true)");
    EXPECT_EQ(Global("shown"), "false");

    // Positions resolve like description codes: kCenter centres in the parent.
    Run("SetPosition('box', kCenter, 5.7)");
    EXPECT_EQ(box->GetRect().left, 90);
    EXPECT_EQ(box->GetRect().top, 5);
    // SetPosition looks only in the top modal, so below, which lives in the dialog underneath,
    // stays at 0.
    Run("SetPosition('below', 1, 1)");
    EXPECT_EQ(lower->FindChild("below", -1)->GetRect().left, 0) << "only from the top modal";

    // PopWindow never removes the last entry of the creation stack.
    EXPECT_EQ(mScript->GetCreationDepth(), 1);
    // Two pops on a one-entry stack leave top as the creation parent.
    Run("PopWindow(); PopWindow()");
    EXPECT_EQ(mScript->GetCreationParent(), top);

    // SetWindowName renames the creation parent, PushModal returns the new dialog's hex id, and
    // the depth of 4 counts the screen, lower, top and third.
    Run("SetWindowName('renamed'); id = PushModal('third'); depth = GetWindowDepth()");
    EXPECT_EQ(top->GetName(), "renamed");
    EXPECT_EQ(Global("depth"), "4");
    EXPECT_EQ(Global("id"), mManager->GetTopModal()->GetHexId().CStr());
    // The returned hex id is enough to pop third again.
    Run("DoPopModal(id)");
    EXPECT_EQ(mManager->GetTopModal(), top);
}

TEST_F(WindowScriptTest, NestedDescriptionsBuildATreeAndARefusedWindowIsReplaced)
{
    mManager->RegisterWindowType("Refusing", TRefusingWindow::Create);
    TestModal* dialog = Push("dialog", 300, 200);
    // w and h size a window, and x and y place it in its parent; the refused window is given a
    // child so the test can see whether that child survives.
    Run("MakeDialog({ Window({ name = 'outer', w = 100, h = 50,"
        "  Window({ name = 'inner', x = 10, y = 5, w = 20, h = 10 }),"
        "  Refusing({ name = 'refused', Window({ name = 'orphan', w = 5, h = 5 }) }),"
        "}) })"
        "width, height = gDialogWidth, gDialogHeight");
    TWindow* outer = dialog->FindChild("outer", 1);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->GetWidth(), 100);
    TWindow* inner = outer->FindChild("inner", 1);
    ASSERT_NE(inner, nullptr);
    // inner sits at (10, 5) with a size of 20 by 10, so it spans to (30, 15).
    EXPECT_EQ(inner->GetRect(), TRect(10, 5, 30, 15));
    // The refused window is replaced by a plain TWindow under the same name, and that replacement
    // keeps the orphan child.
    EXPECT_EQ(outer->FindChild("refused", 1)->GetClassName(), std::string("TWindow"));
    EXPECT_NE(outer->FindChild("refused", 1)->FindChild("orphan", 1), nullptr);
    // Both pending-init flags are cleared by the time MakeDialog returns.
    EXPECT_FALSE(inner->GetFlags() & (kWindowInitPending | kWindowPostInitPending));
    EXPECT_EQ(mScript->GetCreationParent(), dialog) << "every window was popped again";
    EXPECT_EQ(Global("width"), "5") << "the size of the last window made";
}

TEST_F(WindowScriptTest, ButtonsTogglesAndDialogContentsAreReachedByName)
{
    TestModal* dialog = Push("dialog", 300, 200);
    // kToggle gives the button an on state; asking a plain window for its toggle state answers
    // false.
    Run("MakeDialog({ Button({ name = 'sound', type = kToggle, w = 20, h = 20 }),"
        "  Window({ name = 'doomed', w = 5, h = 5, Window({ name = 'inside', w = 2, h = 2 }) }) })"
        "before = GetButtonToggleState('sound'); SetButtonToggleState('sound', true)"
        "after = GetButtonToggleState('sound'); other = GetButtonToggleState('doomed')");
    EXPECT_EQ(Global("before"), "false");
    EXPECT_EQ(Global("after"), "true");
    EXPECT_EQ(Global("other"), "false");
    EXPECT_TRUE(static_cast<TButton*>(dialog->FindChild("sound", 1))->IsOn());

    // DestroyWindow detaches the window at once, so the lookup already fails before Update runs.
    Run("DestroyWindow('doomed')");
    EXPECT_EQ(dialog->FindChild("doomed", 1), nullptr);
    mManager->Update(0.0f);
    // Either the deletion was recorded, or the dialog is left with only the sound button.
    EXPECT_TRUE(Deleted("doomed") || dialog->GetChildren().size() == 1u);

    // ClearModalChildren removes every child and also leaves the dialog zero wide.
    Run("ClearModalChildren()");
    EXPECT_TRUE(dialog->GetChildren().empty());
    EXPECT_EQ(dialog->GetWidth(), 0);
}

TEST_F(WindowScriptTest, TheGameStateFunctionsJoinTheWindowScript)
{
    RegisterWindowServices();
    EngineServices().window.registerGameStateFunctions(new TGameState());
    // kScore and the string 'score' reach the same entry, and a true flag reads back as 1.
    Run("SetState(kScore, 12); SetState('flag', true); score = GetState('score');"
        "flag = GetState('flag')");
    EXPECT_EQ(Global("score"), "12") << LogText();
    EXPECT_EQ(Global("flag"), "1");
    // The game state made above is a singleton, released here so other tests start without it.
    TGameState::DeleteInstance();
}

TEST_F(WindowScriptTest, TypeNamesReachLuaAsValuesNotCode)
{
    // The type name contains a quote, closing brackets and a Lua comment marker. It is stored as a
    // global key rather than run as code, so the global under that exact name is a function and X
    // stays nil.
    mManager->RegisterWindowType("Odd' ]] X = 1 --", TWindow::Create);
    Run("kind = type(_G[\"Odd' ]] X = 1 --\"]); x = X");
    EXPECT_EQ(Global("kind"), "function");
    EXPECT_EQ(Global("x"), "nil");
    EXPECT_EQ(mScript->FindWindowType("Odd' ]] X = 1 --"), &TWindow::Create);
}

TEST_F(WindowScriptTest, MessagesWakeTheWaitingCoroutineOrQueueNewestFirst)
{
    // Waiting: the message comes back from HandleGetMessage.
    Run("return function() local m = HandleGetMessage(); got = m.name .. ':' .. m.type end");
    EXPECT_EQ(mScript->GetWaitState(), TWindowScript::kWaitMessage);
    // Delivering a message while the coroutine waits resumes it, and the coroutine runs to its
    // end.
    mScript->DeliverMessage(new TMessage(kButtonPress, "ok", nullptr), nullptr);
    EXPECT_EQ(Global("got"), "ok:3");
    EXPECT_EQ(mScript->GetWaitState(), TWindowScript::kWaitEnded);

    // Not waiting: queued, and WaitForMessage takes the newest first.
    mScript->DeliverMessage(new TMessage(kGeneric, "a", nullptr), nullptr);
    // A null message is queued as well; reading from the newest end gives b, then the null, then
    // a.
    mScript->DeliverMessage(nullptr, nullptr);
    mScript->DeliverMessage(new TMessage(kGeneric, "b", nullptr), nullptr);
    Run("return function() first = WaitForMessage().name; second = WaitForMessage().type;"
        "third = WaitForMessage().name end");
    EXPECT_EQ(Global("first"), "b");
    EXPECT_EQ(Global("second"), "8") << "a null message arrives as a command-only message";
    EXPECT_EQ(Global("third"), "a");

    // Delivered while the coroutine runs: at the end of the queue.
    gDeliveringScript = mScript;
    lua_register(L(), "deliver", DeliverFromLua);
    // deliver runs inside the coroutine, so its message lands at the end of gMessageQueue and is
    // then taken by WaitForMessage.
    Run("return function() deliver('during'); queued = gMessageQueue[#gMessageQueue].name;"
        "  got = WaitForMessage().name end");
    EXPECT_EQ(Global("queued"), "during");
    EXPECT_EQ(Global("got"), "during");
}

TEST_F(WindowScriptTest, CommandsRunInTheCoroutineAndAWaitTimesOut)
{
    // The loop keeps waiting until a message named stop arrives.
    Run("return function() ran = 0; repeat local m = WaitForMessage() until m and m.name == 'stop' "
        "end");
    // A chunk run while the coroutine waits is executed inside it, exactly once.
    Run("ran = ran + 1");
    EXPECT_EQ(Global("ran"), "1") << "a call made while the loop waits runs in it, once";

    // A command delivered with a message runs first; the message is dropped.
    Run("command = function() return 'from command' end");
    lua_getglobal(L(), "command");
    // Wraps the Lua function at the top of the stack so it can be delivered as a command along
    // with the message.
    TLuaFunction command(L());
    mScript->DeliverMessage(new TMessage(kGeneric, "x", nullptr), &command);
    // The command's return value lands in gYieldResult.
    EXPECT_EQ(Global("gYieldResult"), "from command");
    Run("queued = #gMessageQueue");
    EXPECT_EQ(Global("queued"), "0");
    // The stop message ends the repeat loop, and with it the coroutine.
    mScript->DeliverMessage(new TMessage(kGeneric, "stop", nullptr), nullptr);
    EXPECT_FALSE(mScript->IsSuspended()) << "the loop ended";

    // The coroutine may end with the call it took: the call still runs only once.
    Run("return function() local m, call = HandleGetMessage(); call() end");
    Run("count = (count or 0) + 1");
    EXPECT_EQ(Global("count"), "1");
    EXPECT_FALSE(mScript->IsSuspended());

    // 100 is a timeout: with nothing delivered, the wait returns nil once at least 100 has passed
    // on GetTimer's scale.
    Run("return function() started = GetTimer(); local m = HandleGetMessage(100);"
        "  waited = GetTimer() - started; empty = (m == nil) end");
    // Steps the script until the timed wait has ended, giving up after ten seconds.
    ASSERT_TRUE(StepUntilGlobal("empty", "true"));
    EXPECT_GE(std::atof(Global("waited").c_str()), 100.0);
}

TEST_F(WindowScriptTest, ADeferredCommandRunsOutsideAndItsResultComesBack)
{
    // Setting gDeferredCommand and yielding hands the function to the script, which runs it
    // outside the coroutine, resumes the coroutine with the result 5, and clears the global.
    Run("return function() gDeferredCommand = function() return 5 end; got = coroutine.yield()"
        " end");
    EXPECT_EQ(Global("got"), "5");
    EXPECT_EQ(Global("gDeferredCommand"), "nil");
    // The movie functions use it; without a movie host they answer false.
    Run("return function() started = StartMovie('intro', false, false);"
        "  playing = IsMoviePlaying(); value = GetMovieVariable('v', 'dflt') end");
    EXPECT_EQ(Global("started"), "false");
    EXPECT_EQ(Global("playing"), "false");
    EXPECT_EQ(Global("value"), "dflt");
}

TEST_F(WindowScriptTest, DoModalReturnsTheValueItsScriptClosedWith)
{
    // The dialog script builds one window and then closes with 42.
    WriteAsset("ask.lua", "MakeDialog({ Window({ name = 'body', w = 10, h = 10 }) })\n"
                          "CloseWindow(42)\n");
    // DoModal opens ask.lua as a new top modal and waits for the value it closes with.
    Run("return function() answer = DoModal('ask.lua'); after = gReturnValue end");
    EXPECT_NE(mManager->GetTopModal()->FindChild("body", 1), nullptr);
    ASSERT_TRUE(StepUntilGlobal("answer", "42")) << LogText();
    EXPECT_EQ(Global("after"), "nil") << "the value is handed over once";
    EXPECT_EQ(mManager->GetTopModal(), mScreen);
}

// A movie host that plays until the test stops it, noting what it was asked.
class TRecordingMovieHost : public TMovieHost
{
public:
    // Shared across all instances, so the test can still read the calls after the host has been
    // deleted.
    static inline std::vector<std::string> calls;
    // The test sets this to false to end the movie.
    static inline bool playing = false;

    explicit TRecordingMovieHost(const TString& name) { Note("new " + std::string(name.CStr())); }
    ~TRecordingMovieHost() override { Note("deleted"); }
    bool Start(bool releaseCapture, bool translate, bool allowInput) override
    {
        // Records the three flags as 0 or 1 each, in argument order.
        Note("start " + std::to_string(releaseCapture) + std::to_string(translate) +
             std::to_string(allowInput));
        playing = true;
        return true;
    }
    void Stop() override { Note("stop"); }
    bool IsPlaying() override { return playing; }
    // Answers with the name plus '!' and ignores the default.
    TString GetVariable(const TString& name, const TString&) override { return name + "!"; }
    void SetVariable(const TString& name, const TString& value) override
    {
        Note("set " + std::string(name.CStr()) + "=" + value.CStr());
    }
    static void Note(const std::string& call) { calls.push_back(call); }
};

TEST_F(WindowScriptTest, ASplashMovieRunsOutsideTheCoroutineUntilItEnds)
{
    TRecordingMovieHost::calls.clear();
    // Every movie host goes through this factory until the default is restored at the end of the
    // test.
    EngineServices().integration.createMovieHost = [](const TString& name) -> TMovieHost*
    { return new TRecordingMovieHost(name); };
    Run("return function() set = SetMovieVariable('a', 'b'); got = GetMovieVariable('v', 'd');"
        "  DisplaySplash('intro.swf', nil, 0); done = true end");
    // No host exists before DisplaySplash, so the setter fails and the getter falls back to its
    // default.
    EXPECT_EQ(Global("set"), "false") << "no movie yet";
    EXPECT_EQ(Global("got"), "d");
    for (int i = 0; i < 5; ++i)
        Step();
    EXPECT_EQ(Global("done"), "nil") << "a playing movie outlasts its duration";
    // The underscored forms run outside the coroutine and reach the live host: the getter answers
    // v! and the setter is recorded.
    Run("v = _GetMovieVariable('v', 'd'); ok = _SetMovieVariable('k', 'x')");
    EXPECT_EQ(Global("v"), "v!");
    EXPECT_EQ(Global("ok"), "true");
    // Ending the movie lets the splash stop and delete its host, and lets the coroutine finish.
    TRecordingMovieHost::playing = false;
    ASSERT_TRUE(StepUntilGlobal("done", "true"));
    EXPECT_EQ(mManager->GetTopModal(), mScreen);
    // start 000 means releaseCapture, translate and allowInput were all false.
    EXPECT_EQ(TRecordingMovieHost::calls, (std::vector<std::string>{"new intro.swf", "start 000",
                                                                    "set k=x", "stop", "deleted"}));
    // Restores the factory from a freshly made TIntegrationServices.
    EngineServices().integration.createMovieHost = TIntegrationServices().createMovieHost;
}

TEST_F(WindowScriptTest, CloseMessagesThatCameEarlyAreRemembered)
{
    // The coroutine waits for B's close first and A's second.
    Run("return function() WaitForCloseMessage('B'); gotB = true; WaitForCloseMessage('A');"
        "  gotA = true end");
    mScript->DeliverMessage(new TMessage(kModalClosed, "A", nullptr), nullptr);
    EXPECT_EQ(Global("gotB"), "nil");
    // B wakes the coroutine, and the close remembered for A satisfies the second wait with no new
    // message.
    mScript->DeliverMessage(new TMessage(kModalClosed, "B", nullptr), nullptr);
    EXPECT_EQ(Global("gotB"), "true");
    EXPECT_EQ(Global("gotA"), "true") << "A's close arrived while B was awaited";
}

TEST_F(WindowScriptTest, KeyframeHelpersEditThisAnim)
{
    // Gosub saves the current timeline and keyframe on the stack and jumps to keyframe 4 of sub.
    // Returnsub pops the saved entry and jumps back to main at keyframe 3, one past the saved 2,
    // which leaves the stack empty.
    Run("thisAnim = { stack = {}, current = { a = 'main', kf = 2 } }\n"
        "Gosub('sub', 4); first = thisAnim.switchtotimeline .. thisAnim.jumpto\n"
        "thisAnim.current = { a = 'sub', kf = 9 }; Returnsub()\n"
        "back = thisAnim.switchtotimeline .. thisAnim.jumpto .. #thisAnim.stack\n"
        "GotoTimeline('other'); GotoFrame(7)\n"
        "last = thisAnim.switchtotimeline .. thisAnim.jumpto");
    EXPECT_EQ(Global("first"), "sub4");
    EXPECT_EQ(Global("back"), "main30");
    EXPECT_EQ(Global("last"), "other7");

    // Calling Returnsub on an empty stack logs a Lua error and leaves both fields unset.
    Run("thisAnim = { stack = {}, current = { a = 'main', kf = 2 } }; Returnsub();"
        "untouched = tostring(thisAnim.switchtotimeline) .. tostring(thisAnim.jumpto)");
    EXPECT_EQ(Global("untouched"), "nilnil");
    EXPECT_NE(
        LogText().find("Lua error: Error! Animation stack empty, but Returnsub() was called!"),
        std::string::npos);
}

TEST_F(WindowScriptTest, LoadersAreMadeOncePerKeyAndUnloadsRunInOrder)
{
    WriteAsset("lists.lua", "images = { 'nothing/' }\n");
    // Loading the same file and key twice makes one loader, and a second key makes another, so two
    // are stored and two are live.
    Run("_Load('lists.lua', 'images'); _Load('lists.lua', 'images'); _Load('lists.lua', 'other')");
    EXPECT_EQ(mScript->GetStoredLoaderCount(), 2u);
    EXPECT_EQ(mScript->GetLoaderCount(), 2u);
    // Unloading other drops its stored entry, while LoaderReset drops the live loaders but keeps
    // the stored one.
    Run("_Unload('lists.lua', 'other'); LoaderReset()");
    EXPECT_EQ(mScript->GetStoredLoaderCount(), 1u);
    EXPECT_EQ(mScript->GetLoaderCount(), 0u);

    // Unload is replaced so it records its calls. DelayedUnload only queues, and Flush runs the
    // queue in order; the second Flush finds nothing left to run.
    Run("unloaded = {}; Unload = function(s, l) table.insert(unloaded, s .. ':' .. l) end;"
        "DelayedUnload('a', '1'); DelayedUnload('b', '2'); Flush(); Flush();"
        "order = table.concat(unloaded, ',')");
    EXPECT_EQ(Global("order"), "a:1,b:2");
}
