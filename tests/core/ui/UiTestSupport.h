#pragma once

// A window system without an application root: a manager with its root screen (1024x768), a
// private log folder, and windows that note when they draw, get messages or lose the mouse.
// The drawing tests put it over a renderer on the fake graphics device.

#include "tests/support/TempFolder.h"

#include "core/platform/Log.h"
#include "core/render/TRenderer.h"
#include "core/ui/TMessage.h"
#include "core/ui/TModalWindow.h"
#include "core/ui/TScreen.h"
#include "core/ui/TWindowManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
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
    template <class... TArgs>
    explicit TNotingWindow(const char* name, TArgs... args) : TBase(args...)
    {
        this->SetName(name);
    }
    void Draw() override
    {
        const TRect v = TRenderer::Instance()->GetViewport();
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

template <class TBase> class TUiFixture : public TBase
{
protected:
    void SetUp() override
    {
        TBase::SetUp();
        mScratch.emplace();
        mRoot = mScratch->Path();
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
        mScratch.reset();
        TBase::TearDown();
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

    // The names of the windows one frame draws, in order.
    std::vector<std::string> DrawnWindows()
    {
        Events().clear();
        mManager->Draw();
        std::vector<std::string> drawn;
        for (const std::string& event : Events())
            if (event.find(" draw ") != std::string::npos)
                drawn.push_back(event.substr(0, event.find(' ')));
        return drawn;
    }

    static bool Deleted(const char* name)
    {
        const std::string event = std::string(name) + " deleted";
        return std::find(Events().begin(), Events().end(), event) != Events().end();
    }

    std::optional<TTempFolder> mScratch;
    std::string mRoot;
    TWindowManager* mManager = nullptr;
    TScreen* mScreen = nullptr;
};

using UiTest = TUiFixture<::testing::Test>;

} // namespace TS50
