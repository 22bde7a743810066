#pragma once

// A rectangle of text ("TextBox"): the string table's text for the layout's "text" label, or
// plain text set at run time, in a font of the font cache.

#include "game/framework/gui/kxIWindowElement.h"

#include <memory>

namespace TS50
{

class kxIColour;
class kxITextSprite;

class kxCTextBox : public kxIWindowElement
{
public:
    static constexpr const char* kTypeName = "TextBox";
    static constexpr int kCentred = 1;
    static unsigned StaticTypeId();

    kxCTextBox(kxCWindow* parent, bool modal);

    unsigned GetTypeId() override { return StaticTypeId(); }
    void GetTypeName(std::string& out) override { out = kTypeName; }
    kxISpriteBase* GetMainSprite() override;

    void LoadAttributes(kxCAttributeSet* attributes) override;
    void AddToScene() override;
    void RemoveFromScene() override;
    void MoveTo(const TVec2i& position) override;
    void SetPosition(const TVec2i& position) override;

    // plainText: text is shown as given, not looked up as a label (windows made in code).
    void CreateTextSprite(int fontSize, TString font, TString text, int layer, int formatting,
                          bool plainText = false);
    void SetText(TString text);
    void SetTextId(TString label);
    void SetTextColour(std::shared_ptr<kxIColour> colour);

    const std::shared_ptr<kxITextSprite>& GetTextSprite() const { return mTextSprite; }
    int GetFontSize() const { return mFontSize; }
    const TString& GetFontName() const { return mFontName; }

private:
    std::shared_ptr<kxITextSprite> mTextSprite;
    TString mFontName;
    int mFontSize = 0;
};

} // namespace TS50
