#pragma once

// A swap piece ("FLP-"): chosen with one click (tinted magenta), then swapped with the piece
// clicked next. A piece that lands home sounds and sparkles, and can vanish ("hideWhenHome").

#include "game/entities/kxISelectableMiniGameComponent.h"

namespace TS50
{

class kxCFlipsawComponent : public kxISelectableMiniGameComponent
{
    KX_COMPONENT_TYPE(kxCFlipsawComponent)

public:
    using kxISelectableMiniGameComponent::kxISelectableMiniGameComponent;

    // "hideWhenHome" from the level settings.
    void InitLua(kxCAttributeSet* levelSettings) override;
    // "true," or "false,", then the home lines.
    void Save(TString& text) override;
    bool Load(TString& text) override;
    kxIComponent* Clone(kxIEntity* newOwner) override;
    bool IsClickable(const TVec2i& /*pos*/) override { return true; }
    // Untinted, home, with the home sound.
    void Solve() override;
    // A piece already home sounds and sparkles again.
    void RefreshState() override;
    // True when the piece becomes the selection; a second piece swaps with the selection.
    bool Select(PieceGroups& groups, kxIEntity* currentSelection, int toleranceX,
                int toleranceY) override;

    // Exchanges the places of a and b; with check, each swap piece that lands home sounds and
    // sparkles (a first). The mini-game set-up shuffles with it, unchecked.
    static void SwapPieces(kxIEntity* a, kxIEntity* b, bool check);
    // The home sound; hidden when hideWhenHome.
    void OnHome();
    void Sparkle();

    bool hideWhenHome = false;
};

} // namespace TS50
