/*
 * Keeps one list per layer of the child windows that belong to it, next to the child list.
 * AddChild fills these lists according to the layer selected at that moment, and RemoveChild drops
 * a child from all of them. SelectLayer clears the visible flag on the children and sets it again
 * on the chosen layer's members, so the layer must be selected before the children are added.
 */
#include "core/ui/TLayeredWindow.h"

#include "core/ui/TWindowManager.h"
#include "core/ui/WindowSpiders.h"

#include <algorithm>

namespace TS50
{

namespace
{

void AddOnce(std::list<TWindow*>& layer, TWindow* child)
{
    // A child is listed at most once per layer, with the newest first.
    if (std::find(layer.begin(), layer.end(), child) == layer.end())
        layer.push_front(child);
}

} // namespace

TWindow* TLayeredWindow::Create()
{
    return new TLayeredWindow(1);
}

TClassId TLayeredWindow::ClassId()
{
    return reinterpret_cast<TClassId>(&TLayeredWindow::Create);
}

// A negative count gives no layers.
TLayeredWindow::TLayeredWindow(int layerCount) : mLayers(size_t(std::max(layerCount, 0))) {}

bool TLayeredWindow::AddChild(TWindow* child, bool init)
{
    if (!TWindow::AddChild(child, init))
        return false;
    // A child added while an out-of-range layer is selected belongs to no layer, and the next
    // SelectLayer hides it.
    if (mCurrentLayer == -1)
    {
        for (std::list<TWindow*>& layer : mLayers)
            AddOnce(layer, child);
    }
    else if (HasLayer(mCurrentLayer))
        AddOnce(mLayers[size_t(mCurrentLayer)], child);
    return true;
}

void TLayeredWindow::RemoveChild(TWindow* child)
{
    TWindow::RemoveChild(child);
    for (std::list<TWindow*>& layer : mLayers)
        layer.remove(child);
}

void TLayeredWindow::SelectLayer(int layer)
{
    // Reselecting the current layer returns at once, so children added since then are not hidden.
    if (layer == mCurrentLayer)
        return;
    mCurrentLayer = layer;
    TWindowClearFlags hide(~uint32_t(kWindowVisible), false);
    Visit(hide, false);
    const int shown = layer == -1 ? 0 : layer;
    if (HasLayer(shown))
        for (TWindow* window : mLayers[size_t(shown)])
            window->SetFlags(window->GetFlags() | kWindowVisible);
    if (TWindowManager* manager = TWindowManager::Instance())
        manager->MarkDirty();
}

} // namespace TS50
