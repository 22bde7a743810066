/*
 * Holds the root window and a list of newly loaded windows, each paired with the parent it will
 * join. Layout files are tokenised and turned into window trees through the menu factory or the
 * element factory. New windows wait in mPending until UpdateWindows attaches them after the update
 * and the closed-window sweep. Closing during an update is deferred to that sweep. Mouse input is
 * clamped and routed to the root. FindWindow, FindTopModal and GetTopLayer look at both the root
 * tree and the pending windows.
 */
#include "game/framework/gui/kxCWindowManager.h"

#include "game/framework/TextHelpers.h"
#include "game/framework/gui/kxCPanel.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/gui/kxCWindow.h"
#include "game/framework/gui/kxCWindowElementFactory.h"
#include "game/framework/gui/kxIHOGMenu.h"
#include "game/framework/gui/kxIMenuFactory.h"
#include "game/framework/gui/kxIScreenFade.h"
#include "game/framework/kxCGame.h"
#include "game/framework/kxIScene.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

#include "core/platform/Log.h"

#include <algorithm>

namespace TS50
{

kxCWindowManager* gWindowManager = nullptr;
kxCWindow* gRootWindow = nullptr;

namespace
{

// The same -2 that kxCWindow::GetTopLayer returns for closing or excluded windows. With an empty
// tree, the first top window is given layer -1.
constexpr int kRootLayer = -2;
// "layer" absent or this value: the top window keeps the layer it was given.
constexpr int kNoLayer = 999;

kxIScreenFade* FindScreenFadeWindow()
{
    if (!gWindowManager)
        return nullptr;
    // Null when no window has that name or the window found is not a screen fade.
    return dynamic_cast<kxIScreenFade*>(
        gWindowManager->FindWindow(kxCWindowManager::kScreenFadeName));
}

// Past the block that starts at cursor (when one does), up to its matching "}".
void SkipBlock(size_t& cursor, const std::vector<LayoutToken>& tokens)
{
    // Does nothing unless the cursor is on "{". For "{ a { b } } c", the cursor ends on c. An
    // unclosed block leaves the cursor at the end of the tokens.
    if (cursor >= tokens.size() || !(tokens[cursor].key == "{"))
        return;
    int depth = 0;
    for (; cursor < tokens.size(); ++cursor)
    {
        if (tokens[cursor].key == "{")
            ++depth;
        else if (tokens[cursor].key == "}" && --depth == 0)
        {
            ++cursor;
            return;
        }
    }
}

void ApplyTopLayer(kxCWindow* window, const kxCAttributeSet& attributes)
{
    const int layer = attributes.GetInt("layer", kNoLayer);
    if (layer != kNoLayer)
        window->SetLayer(layer);
}

} // namespace

void kxCWindowManager::Create(std::shared_ptr<kxIScene> scene)
{
    Destroy();
    gWindowManager = new kxCWindowManager(std::move(scene));
}

void kxCWindowManager::Destroy()
{
    delete gWindowManager;
    gWindowManager = nullptr;
}

kxCWindowManager::kxCWindowManager(std::shared_ptr<kxIScene> scene) : mScene(std::move(scene))
{
    SetGameScene(mScene.get());
    // The root is modal, so every mouse event that reaches it is reported as taken.
    gRootWindow = new kxCWindow(true);
    gRootWindow->SetName(kRootWindowName);
    gRootWindow->SetSize(kGameWidth, kGameHeight);
    // Windows are positioned by their centre, so the root sits at half the game size.
    gRootWindow->SetPosition({kGameWidth / 2, kGameHeight / 2});
    gRootWindow->SetLayer(kRootLayer);
    kxCWindowElementFactory::Create();
    SetScreenFadeFinder(FindScreenFadeWindow);
}

kxCWindowManager::~kxCWindowManager()
{
    // Teardown runs in reverse of the constructor.
    SetScreenFadeFinder(nullptr);
    kxCWindowElementFactory::Destroy();
    // Windows still waiting for their parent belong to nobody else.
    std::vector<std::pair<kxCWindow*, kxCWindow*>> pending;
    pending.swap(mPending);
    // Pending windows already placed under a parent are left for that parent to delete.
    for (const auto& [window, parent] : pending)
        if (!window->GetParent())
            delete window;
    // Deleting the root deletes the whole attached tree.
    delete gRootWindow;
    gRootWindow = nullptr;
    // The game scene is cleared only while it is still this manager's scene.
    if (GetGameScene() == mScene.get())
        SetGameScene(nullptr);
}

kxCWindow* kxCWindowManager::LoadLayout(TString path, bool modal, kxCWindow* parent)
{
    std::vector<LayoutToken> tokens;
    LayoutStyleTable styles;
    if (!kxCLayoutTokeniser().TokeniseFile(path, tokens, styles))
        return nullptr;
    size_t cursor = 0;
    // The top window is built without a parent. Its layer comes from the current top layer, and it
    // joins parent later in AttachPending.
    kxCWindow* window = BuildWindows(cursor, tokens, styles, nullptr, modal);
    if (!window)
    {
        DebugLog(TString::Format("Layout file names no known window type: %s", path.CStr()));
        return nullptr;
    }
    // Attachment is deferred so the tree is not changed while it may be updating.
    mPending.emplace_back(window, parent);
    // The window has no parent link yet, so its layout position is offset from the given parent. A
    // layout at (0,0) under a parent at (512,384) ends up centred on it.
    window->OffsetByParent(parent);
    if (auto* menu = dynamic_cast<kxIHOGMenu*>(window))
        menu->SetUp();
    window->AddToScene();
    return window;
}

kxCWindow* kxCWindowManager::FindWindow(TString name)
{
    // The attached tree is searched first, then the pending windows in load order.
    if (kxCWindow* found = gRootWindow ? gRootWindow->FindByName(name) : nullptr)
        return found;
    for (const auto& pending : mPending)
        if (kxCWindow* found = pending.first->FindByName(name))
            return found;
    return nullptr;
}

void kxCWindowManager::CloseWindow(bool waitForFade, kxCWindow* window)
{
    if (!window)
        return;
    // Inside an update, or while a fade still has to cover the screen, the window is only marked
    // closing. The next RemoveClosedChildren sweep deletes it.
    if (mUpdating || (waitForFade && !IsScreenFadeCovered()))
    {
        window->SetClosing(true);
        window->SetWaitForFade(waitForFade);
        return;
    }
    // A window deleted before it was attached must not be attached afterwards.
    mPending.erase(std::remove_if(mPending.begin(), mPending.end(),
                                  [&](const auto& entry) { return entry.first == window; }),
                   mPending.end());
    // The destructor unlinks the window from any parent it has.
    delete window;
}

kxCWindow* kxCWindowManager::GetTopModalWindow()
{
    return FindTopModal(true);
}

kxCWindow* kxCWindowManager::GetTopModalScreen()
{
    return FindTopModal(false);
}

kxCWindow* kxCWindowManager::FindTopModal(bool withExcluded)
{
    // The newest modal pending window wins here without comparing layers.
    for (size_t i = mPending.size(); i-- > 0;)
        if (mPending[i].first->IsModal() && (withExcluded || !mPending[i].first->IsExcluded()))
            return mPending[i].first;
    return gRootWindow ? gRootWindow->FindTopModal(withExcluded) : nullptr;
}

int kxCWindowManager::GetTopLayer()
{
    int top = gRootWindow ? gRootWindow->GetTopLayer() : kRootLayer;
    for (const auto& pending : mPending)
        top = std::max(top, pending.first->GetTopLayer());
    return top;
}

void kxCWindowManager::AttachPending()
{
    std::vector<std::pair<kxCWindow*, kxCWindow*>> pending;
    // The swap leaves mPending empty. An entry whose parent is null is dropped from the list
    // without being attached.
    pending.swap(mPending);
    for (const auto& [window, parent] : pending)
        if (parent && window->GetParent() != parent)
            parent->AddChild(window);
}

void kxCWindowManager::UpdateWindows(int ms)
{
    // While mUpdating is set, CloseWindow only marks windows. Windows loaded during the step are
    // attached after the sweep and are first updated on the next step.
    mUpdating = true;
    gRootWindow->Update(ms);
    gRootWindow->RemoveClosedChildren();
    AttachPending();
    mUpdating = false;
}

kxCWindow* kxCWindowManager::CreatePanel(TString name, TString image, int layer, kxCWindow* parent,
                                         int x, int y)
{
    auto* panel = new kxCPanel(parent, false);
    panel->SetName(name);
    panel->LoadTexture(image, layer, false);
    // The platform's ScaleCoordinate is applied to x and y before the position is set.
    kxCPlatformCV::Instance()->ScaleCoordinate(x);
    kxCPlatformCV::Instance()->ScaleCoordinate(y);
    panel->SetPosition({x, y});
    return panel;
}

kxCWindow* kxCWindowManager::CreateTextBox(TString name, TString font, int fontSize, TString text,
                                           int layer, kxCWindow* parent, bool modal,
                                           bool scaleCoordinates, int x, int y, const TVec2i& size)
{
    auto* textBox = new kxCTextBox(parent, modal);
    textBox->SetName(name);
    textBox->SetSize(size.x, size.y);
    textBox->CreateTextSprite(fontSize, font, text, layer, kxCTextBox::kCentred, true);
    // Coordinates are scaled only when asked, unlike CreatePanel, which always scales.
    if (scaleCoordinates)
    {
        kxCPlatformCV::Instance()->ScaleCoordinate(x);
        kxCPlatformCV::Instance()->ScaleCoordinate(y);
    }
    textBox->SetPosition({x, y});
    return textBox;
}

bool kxCWindowManager::RouteMouse(TVec2i position, bool (kxCWindow::*handler)(const TVec2i&))
{
    // Locked input is swallowed and reported as handled. During a screen fade, the event is
    // refused so it can go elsewhere.
    if (mInputLocked)
        return true;
    if (IsScreenFading())
        return false;
    SetMousePosition(position);
    // The member pointer calls the root's virtual handler with the clamped position.
    return (gRootWindow->*handler)(mMousePosition);
}

bool kxCWindowManager::OnMouseDown(TVec2i position)
{
    return RouteMouse(position, &kxCWindow::OnMouseDown);
}

bool kxCWindowManager::OnMouseMove(TVec2i position)
{
    return RouteMouse(position, &kxCWindow::OnMouseMove);
}

bool kxCWindowManager::OnMouseUp(TVec2i position)
{
    return RouteMouse(position, &kxCWindow::OnMouseUp);
}

const TVec2i& kxCWindowManager::SetMousePosition(const TVec2i& position)
{
    // Tracking uses the raw position, before it is clamped.
    TrackMouseInside(position);
    // With a 1024 by 768 game, (1030,-3) becomes (1023,0).
    mMousePosition = {std::clamp(position.x, 0, kGameWidth - 1),
                      std::clamp(position.y, 0, kGameHeight - 1)};
    return mMousePosition;
}

// The edges differ on purpose: leaving needs a step past 1024 or 768, coming back a position
// inside 0..1023 by 0..767, so x = 1024 or y = 768 changes neither state.
void kxCWindowManager::TrackMouseInside(const TVec2i& position)
{
    if (!mMouseOutside)
    {
        if (position.x < 0 || position.x > kGameWidth || position.y < 0 || position.y > kGameHeight)
        {
            mMouseOutside = true;
            // The leave and re-enter notices are sent only when a game object exists.
            if (gGame)
                gGame->OnMouseLeave();
        }
    }
    else if (position.x >= 0 && position.x < kGameWidth && position.y >= 0 &&
             position.y < kGameHeight)
    {
        mMouseOutside = false;
        if (gGame)
            gGame->OnMouseReenter();
    }
}

kxCWindow* kxCWindowManager::CreateWindowOfType(const TString& word, kxCWindow* parent, bool modal)
{
    const uint32_t typeId = HashString(word.CStr());
    // The menu factory is asked first, so a menu type word beats an element with the same hash.
    if (gMenuFactory && gMenuFactory->FindCreator(typeId))
    {
        kxCWindow* menu = gMenuFactory->CreateMenu(typeId);
        // A menu is made without a parent; one nested in a layout joins its parent here, or it
        // would be neither drawn nor ever deleted.
        if (menu && parent)
            parent->AddChild(menu);
        if (menu)
            return menu;
    }
    // Null when neither factory knows the id.
    return gElementFactory ? gElementFactory->CreateElement(typeId, parent, modal) : nullptr;
}

kxCWindow* kxCWindowManager::BuildWindows(size_t& cursor, const std::vector<LayoutToken>& tokens,
                                          const LayoutStyleTable& styles, kxCWindow* parent,
                                          bool modal)
{
    kxCWindow* window = nullptr;
    // Tokens before the first type word that makes a window are skipped. Unknown words are logged
    // and the scan goes on with the next token.
    while (!window && cursor < tokens.size())
    {
        const LayoutToken& token = tokens[cursor++];
        if (!token.IsBareWord())
            continue;
        window = CreateWindowOfType(token.key, parent, modal);
        if (!window)
            DebugLog(TString::Format("Unknown command:%s", token.key.CStr()));
    }
    if (!window)
        return nullptr;
    window->SetModal(modal);
    // A nested window sits one layer above its parent. A top window sits one above everything
    // open, so if the top layer is 3 it gets 4.
    window->SetLayer(parent ? parent->GetLayer() + 1 : GetTopLayer() + 1);
    BuildBlock(window, cursor, tokens, styles, parent);
    return window;
}

void kxCWindowManager::BuildBlock(kxCWindow* window, size_t& cursor,
                                  const std::vector<LayoutToken>& tokens,
                                  const LayoutStyleTable& styles, kxCWindow* parent)
{
    kxCAttributeSet attributes;
    // Only a top window takes its "layer", and only from the keys before its first child: the
    // children stack on the layer it has when they are built.
    bool layerApplied = parent != nullptr;
    while (cursor < tokens.size())
    {
        const LayoutToken& token = tokens[cursor++];
        // The opening brace of this window's block is consumed here. The matching "}" ends the
        // block.
        if (token.key == "{")
            continue;
        if (token.key == "}")
            break;
        if (token.IsBareWord())
        {
            if (!layerApplied)
            {
                ApplyTopLayer(window, attributes);
                layerApplied = true;
            }
            kxCWindow* child = CreateWindowOfType(token.key, window, false);
            if (!child)
            {
                DebugLog(TString::Format("Unknown command:%s", token.key.CStr()));
                // Skipping the unknown word's block keeps its keys from becoming this window's
                // attributes.
                SkipBlock(cursor, tokens);
                continue;
            }
            child->SetModal(false);
            // For example, a window on layer 4 gives its children 5 and their children 6.
            child->SetLayer(window->GetLayer() + 1);
            BuildBlock(child, cursor, tokens, styles, window);
            continue;
        }
        if (token.key == "styleUse")
        {
            const auto style = styles.find(token.value);
            if (style != styles.end())
                attributes.Merge(*style->second);
            else
                DebugLog(TString::Format("Unknown layout style: %s", token.value.CStr()));
            continue;
        }
        // The explicit-empty marker stands for a deliberately empty value.
        attributes.Set(token.key,
                       token.value == kxCLayoutCursor::kExplicitEmpty ? TString() : token.value);
    }
    // A window with no children applies its "layer" here, using every key it read.
    if (!layerApplied)
        ApplyTopLayer(window, attributes);
    // Attributes are applied only after the whole block, so the children already exist when the
    // window loads its own attributes.
    window->LoadAttributes(&attributes);
}

} // namespace TS50
