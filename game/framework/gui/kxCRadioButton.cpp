/*
 * Builds a radio button on the check box: the constructor points the inherited mValue at the
 * button's own flag, and Select clears same-group siblings under the parent before flipping that
 * flag and running the action.
 */
#include "game/framework/gui/kxCRadioButton.h"

#include "game/framework/TextHelpers.h"
#include "game/framework/gui/fncButtonAction.h"
#include "game/framework/kxCAttributeSet.h"

namespace TS50
{

unsigned kxCRadioButton::StaticTypeId()
{
    static const unsigned id = HashString(kTypeName);
    return id;
}

kxCRadioButton::kxCRadioButton(kxCWindow* parent, bool modal) : kxCCheckBox(parent, modal)
{
    mValue = &mOwnValue;
}

void kxCRadioButton::LoadAttributes(kxCAttributeSet* attributes)
{
    // Only the exact text "true" starts the button selected.
    mOwnValue = attributes->GetString("radioValue") == "true";
    mRadioGroup = attributes->GetInt("radioGroup", 0);
    kxCCheckBox::LoadAttributes(attributes);
}

void kxCRadioButton::Select()
{
    ClearGroup();
    // The flag is flipped rather than set, so selecting a button that is already on turns it off.
    mOwnValue = !mOwnValue;
    if (mAction)
        mAction->Run();
    ShowPlainLook();
}

void kxCRadioButton::ClearGroup()
{
    if (!mParent)
        return;
    for (kxCWindow* sibling : mParent->GetChildren())
    {
        // Siblings that answer false to IsRadioButton are skipped without a cast.
        auto* radio = sibling->IsRadioButton() ? dynamic_cast<kxCRadioButton*>(sibling) : nullptr;
        if (!radio || radio == this || radio->mRadioGroup != mRadioGroup)
            continue;
        radio->mOwnValue = false;
        radio->ShowPlainLook();
    }
}

} // namespace TS50
