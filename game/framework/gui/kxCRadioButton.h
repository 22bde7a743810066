#pragma once

// A radio button ("RadioButton"): a check box that owns its value and belongs to a numbered
// group among its siblings. Selecting it clears the other radio buttons of the same group
// under the same parent.

#include "game/framework/gui/kxCCheckBox.h"

namespace TS50
{

class kxCRadioButton : public kxCCheckBox
{
public:
    static constexpr const char* kTypeName = "RadioButton";
    static unsigned StaticTypeId();

    kxCRadioButton(kxCWindow* parent, bool modal);

    unsigned GetTypeId() override { return StaticTypeId(); }
    void GetTypeName(std::string& out) override { out = kTypeName; }
    // A radio button keeps its own value.
    void BindValue(bool&) override {}
    void Toggle() override { Select(); }
    bool IsRadioButton() override { return true; }
    void LoadAttributes(kxCAttributeSet* attributes) override;

    void Select();
    void ClearGroup();

    bool GetValue() const { return mOwnValue; }
    void SetValue(bool value) { mOwnValue = value; }
    int GetRadioGroup() const { return mRadioGroup; }

private:
    bool mOwnValue = false;
    int mRadioGroup = 0;
};

} // namespace TS50
