#pragma once

// Widgets built from Lua descriptions the way the window script builds them: added to their
// parent, then initialised from the description. The window script is attached, so buttons
// can set Lua globals and queue their commands.

#include "tests/core/ui/UiTestSupport.h"

#include "core/script/TLuaTable.h"
#include "core/script/TWindowStyle.h"
#include "core/ui/TWindowScript.h"

#include <lua.hpp>

#include <memory>
#include <string>

namespace TS50
{

template <class TBase> class TWidgetFixture : public TUiFixture<TBase>
{
protected:
    void SetUp() override
    {
        TUiFixture<TBase>::SetUp();
        mScript = std::make_unique<TWindowScript>();
        this->mManager->SetScript(mScript.get());
    }
    void TearDown() override
    {
        mDescription.reset();
        mScript.reset();
        TUiFixture<TBase>::TearDown();
    }

    template <class TWidget> TWidget* Make(TWindow* parent, const std::string& description)
    {
        auto* widget = static_cast<TWidget*>(TWidget::Create());
        widget->SetFlags(widget->GetFlags() | kWindowInitPending | kWindowPostInitPending);
        parent->AddChild(widget, true);
        TWindowStyle style = Describe(description);
        widget->Init(style);
        widget->PostChildrenInit(style);
        DropDescription();
        return widget;
    }

    // The style reads the description until the next DropDescription.
    TWindowStyle Describe(const std::string& description)
    {
        mScript->DoLuaString(TString(("gDescription = " + description).c_str()));
        mDescription.reset(mScript->GetGlobalTable("gDescription"));
        return TWindowStyle(mDescription.get());
    }
    void DropDescription() { mDescription.reset(); }

    // A Lua global as text ("nil" when unset).
    std::string Global(const char* name)
    {
        lua_State* L = mScript->GetLuaState();
        lua_getglobal(L, name);
        const char* text = lua_tostring(L, -1);
        std::string value = text ? text : "nil";
        lua_pop(L, 1);
        return value;
    }

    // Delivers the queued messages; returns the events they caused.
    std::vector<std::string> Deliver()
    {
        Events().clear();
        this->mManager->DispatchQueuedMessages();
        return Events();
    }

    std::unique_ptr<TWindowScript> mScript;
    std::unique_ptr<TLuaTable> mDescription;
};

using WidgetTest = TWidgetFixture<::testing::Test>;

} // namespace TS50
