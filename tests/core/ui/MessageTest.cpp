/*
 * Checks the path of messages between the window manager and Lua through TWindowScript: messages
 * pushed to Lua as userdata, TLuaMessageWrapper carrying a Lua-held message back into the
 * manager's queue, delivery into gMessageQueue, and deletion by Lua's collector. TCountedMessage
 * counts destructor runs in gMessagesDeleted so tests can see who owns a message. SetUp installs a
 * fresh script for each test and resets the counter; TearDown deletes the script before the base
 * teardown runs.
 */
#include "tests/core/ui/UiTestSupport.h"

#include "core/script/TLuaTable.h"
#include "core/script/TWindowStyle.h"
#include "core/ui/TWindowScript.h"

#include <lua.hpp>

using namespace TS50;

namespace
{

// Counts TCountedMessage destructions; reset in SetUp so each test starts from 0.
int gMessagesDeleted = 0;

struct TCountedMessage : TMessage
{
    TCountedMessage(int32_t kind_, const char* name_) : TMessage(kind_, name_, nullptr) {}
    ~TCountedMessage() override { ++gMessagesDeleted; }
};

class MessageTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        gMessagesDeleted = 0;
        mScript = new TWindowScript();
        mManager->SetScript(mScript);
        L = mScript->GetLuaState();
    }
    void TearDown() override
    {
        delete mScript;
        UiTest::TearDown();
    }

    // A message made for Lua, kept in the global "posted".
    void MakeLuaMessage(int32_t kind, const char* name)
    {
        // The userdata now owns the message, so the count rises only when Lua collects it.
        PushMessageUserdata(L, new TCountedMessage(kind, name));
        lua_setglobal(L, "posted");
    }
    // What a script's post does: the message value wrapped for the engine's queue.
    TLuaMessageWrapper* WrapPosted()
    {
        lua_getglobal(L, "posted");
        // The wrapper reads the value just pushed on top of the stack.
        return new TLuaMessageWrapper(L);
    }
    bool LuaSays(const char* expression)
    {
        // The expression's single result is left on the stack and taken by PopBool.
        mScript->DoLuaString(TString("return ") + expression, -1, 1);
        return mScript->PopBool();
    }

    TWindowScript* mScript = nullptr;
    lua_State* L = nullptr;
};

} // namespace

TEST_F(MessageTest, ALuaMessageComesBackToLuaAsTheSameObject)
{
    Push("dialog", 100, 100);
    MakeLuaMessage(kButtonPress, "ok");
    TLuaMessageWrapper* wrapper = WrapPosted();
    EXPECT_EQ(wrapper->kind, kButtonPress);
    EXPECT_EQ(wrapper->name, TString("ok"));
    // The manager takes the wrapper; the next Update delivers it.
    mManager->PostMessage(wrapper);

    Events().clear();
    mManager->Update(0.0f);
    EXPECT_EQ(Events(), (std::vector<std::string>{"dialog message 3 ok"}));
    // rawequal shows that Lua gets back the very userdata it posted.
    EXPECT_TRUE(LuaSays("rawequal(gMessageQueue[1], posted)"));
    EXPECT_TRUE(LuaSays("gMessageQueue[1].type == 3 and gMessageQueue[1].name == 'ok'"));
    EXPECT_TRUE(LuaSays("gMessageQueue[1].other == nil"));

    // Engine messages reach Lua the same way, and Lua's collector deletes them.
    mManager->PostMessage(new TCountedMessage(kGeneric, "engine"));
    mManager->Update(0.0f);
    EXPECT_TRUE(LuaSays("gMessageQueue[2].name == 'engine'"));
    mScript->DoLuaString("gMessageQueue = {}; posted = nil; collectgarbage('collect')");
    // Once the queue and the global let go and the collector runs, the Lua-made and the engine
    // message are each deleted, giving 2.
    EXPECT_EQ(gMessagesDeleted, 2);
}

TEST_F(MessageTest, AWrappedQuitMessageQuitsWithoutReachingAWindow)
{
    Push("dialog", 100, 100);
    MakeLuaMessage(kQuitNow, "");
    // A quit message is acted on by the manager and never reaches the dialog.
    mManager->PostMessage(WrapPosted());
    Events().clear();
    mManager->Update(0.0f);
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(LuaSays("posted.type == 5")) << "Lua still holds its message";
}

TEST_F(MessageTest, ADroppedWrapperLeavesTheLuaMessageToLua)
{
    MakeLuaMessage(kGeneric, "kept");
    // Deleting the wrapper leaves the message alone; Lua still holds it.
    delete WrapPosted();
    EXPECT_EQ(gMessagesDeleted, 0);
    EXPECT_TRUE(LuaSays("posted.name == 'kept'"));
    mScript->DoLuaString("posted = nil; collectgarbage('collect')");
    EXPECT_EQ(gMessagesDeleted, 1);
}

TEST_F(MessageTest, OnlyMessageUserdataIsReadAsAMessage)
{
    // The stack ends as a plain userdata at -4, a string at -3, nil at -2 and the real message at
    // -1.
    lua_newuserdata(L, sizeof(void*));
    lua_pushstring(L, "text");
    lua_pushnil(L);
    MakeLuaMessage(kGeneric, "real");
    lua_getglobal(L, "posted");
    EXPECT_EQ(ToMessageUserdata(L, -4), nullptr);
    EXPECT_EQ(ToMessageUserdata(L, -3), nullptr);
    EXPECT_EQ(ToMessageUserdata(L, -2), nullptr);
    ASSERT_NE(ToMessageUserdata(L, -1), nullptr);
    EXPECT_EQ(ToMessageUserdata(L, -1)->name, TString("real"));
    // Pops all four values to leave the stack as it was.
    lua_pop(L, 4);
}

TEST_F(MessageTest, CommandsQueueBehindTheirMessage)
{
    mScript->DoLuaString("command = function() end");
    lua_getglobal(L, "command");
    TLuaFunction command(L);
    // A null message with a command queues a message of kind 8 and puts the command at the same
    // index of gCommandQueue.
    mManager->OnScriptMessage(nullptr, &command);
    EXPECT_TRUE(LuaSays("gMessageQueue[1].type == 8 and rawequal(gCommandQueue[1], command)"));
}

TEST_F(MessageTest, StylesWithoutADescriptionReadTheScriptsGlobals)
{
    mScript->DoLuaString("width = 640");
    const int top = lua_gettop(L);
    // A style with no description reads Lua globals, falls back to the default for a missing one,
    // and leaves the stack size unchanged.
    TWindowStyle globals(nullptr);
    EXPECT_EQ(globals.GetInt("width", 0), 640);
    EXPECT_EQ(globals.GetInt("height", 3), 3);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(MessageTest, TheScriptLearnsTheTopDialogAndTheStringTableSwitch)
{
    TestModal* dialog = Push("dialog", 100, 100);
    // The script's creation parent follows the top dialog and returns to the screen after a pop.
    EXPECT_EQ(mScript->GetCreationParent(), dialog);
    mManager->PopModal();
    EXPECT_EQ(mScript->GetCreationParent(), mScreen);

    // The call returns false here, yet the script now reports the string table in use.
    EXPECT_FALSE(mManager->SetUseStringTable(true));
    EXPECT_TRUE(mScript->GetUseStringTable());
}
