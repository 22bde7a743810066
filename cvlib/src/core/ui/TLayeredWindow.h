#pragma once

// A window whose children belong to numbered layers of which one is shown (buttons keep their
// state images this way). A child added while every layer is selected (-1) belongs to all.

#include "core/ui/TWindow.h"

#include <list>
#include <vector>

namespace TS50
{

class TLayeredWindow : public TWindow
{
public:
    static TWindow* Create();
    static TClassId ClassId();

    explicit TLayeredWindow(int layerCount);

    const char* GetClassName() const override { return "TLayeredWindow"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TWindow::IsKindOf(id); }
    bool AddChild(TWindow* child, bool init) override;
    void RemoveChild(TWindow* child) override;

    // Hides every child, then shows the layer's windows (layer 0 for -1). A layer outside the
    // window's count shows nothing.
    void SelectLayer(int layer);
    int GetCurrentLayer() const { return mCurrentLayer; }
    int GetLayerCount() const { return int(mLayers.size()); }

private:
    bool HasLayer(int layer) const { return layer >= 0 && layer < int(mLayers.size()); }

    int mCurrentLayer = 0;
    // Not owning: the child list owns the windows.
    std::vector<std::list<TWindow*>> mLayers;
};

} // namespace TS50
