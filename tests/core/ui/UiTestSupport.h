#pragma once

// A window system without an application root: a manager with its root screen (1024x768), a
// private log folder, and windows that note when they draw, get messages or lose the mouse.

#include "core/platform/Log.h"
#include "core/ui/TMessage.h"
#include "core/ui/TModalWindow.h"
#include "core/ui/TScreen.h"
#include "core/ui/TWindowDrawing.h"
#include "core/ui/TWindowManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace TS50
{

// Every window event the tests look at, in order, as "<window> <event>".
inline std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

inline void NoteEvent(const TWindow* window, const std::string& event)
{
    Events().push_back(std::string(window->GetName().CStr()) + " " + event);
}

// Notes draws (with the viewport it drew in), messages it was offered and mouse leaves;
// handles messages of one kind.
template <class TBase> class TNotingWindow : public TBase
{
public:
    template <class... TArgs> explicit TNotingWindow(const char* name, TArgs... args) : TBase(args...)
    {
        this->SetName(name);
    }
    void Draw() override
    {
        const TRect v = WindowDrawing().GetViewport();
        NoteEvent(this, "draw " + std::to_string(v.left) + "," + std::to_string(v.top));
        TBase::Draw();
    }
    bool OnMessage(TMessage* message) override
    {
        NoteEvent(this, "message " + std::to_string(message->kind) + " " + message->name.CStr());
        return message->kind == handledKind || TBase::OnMessage(message);
    }
    bool OnMouseLeave() override
    {
        NoteEvent(this, "leave");
        return true;
    }
    void OnModalPopped() override { NoteEvent(this, "popped"); }
    ~TNotingWindow() override { NoteEvent(this, "deleted"); }

    int handledKind = -1;
};

using TestWindow = TNotingWindow<TWindow>;
using TestModal = TNotingWindow<TModalWindow>;

class UiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/cvui.XXXXXX";
        mRoot = mkdtemp(pattern);
        SetLogDirectory(mRoot.c_str());
        Events().clear();
        mManager = new TWindowManager();
        mScreen = new TNotingWindow<TScreen>("screen");
        mManager->SetScreen(mScreen);
        mScreen->SetSize(1024, 768);
    }
    void TearDown() override
    {
        delete mManager;
        SetLogDirectory(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }

    std::string LogText() const
    {
        std::ifstream file(mRoot + "/logfile.txt", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // A dialog of the given size pushed on the modal stack.
    TestModal* Push(const char* name, int width = 0, int height = 0)
    {
        auto* modal = new TestModal(name);
        modal->SetSize(width, height);
        mManager->PushModal(modal);
        return modal;
    }

    static TestWindow* AddWindow(TWindow* parent, const char* name, TRect rect)
    {
        auto* window = new TestWindow(name);
        window->SetPosition(rect.left, rect.top);
        window->SetSize(rect.right - rect.left, rect.bottom - rect.top);
        parent->AddChild(window, true);
        return window;
    }

    std::string mRoot;
    TWindowManager* mManager = nullptr;
    TScreen* mScreen = nullptr;
};

} // namespace TS50
