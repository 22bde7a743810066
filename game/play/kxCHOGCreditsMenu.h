#pragma once

// The credits screen ("CreditsScreenWindow"), over the options menu. Every line of the credits
// text file becomes a text box shaped like the layout's template "CreditsScreenEntry0", one
// line step under the other: headings ("[" heading "]") in yellow, names in white. Lines fade
// out within a band near the top and bottom of the text area. Empty lines leave gaps.
//
// The file is split at "\n"; a CR before it is not part of the line, so files with CR LF and
// LF line ends read alike. It is read up to the framework's whole-file limit and kMaxLines
// lines.

#include "core/platform/TString.h"
#include "game/framework/gui/fncButtonAction.h"
#include "game/play/MenuType.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TS50
{

class kxCTextBox;
class kxIColour;

struct CreditsEntry
{
    kxCTextBox* window = nullptr;
    TString text;
    std::shared_ptr<kxIColour> colour;
    // The line's number in the file while reading; its resting y once built.
    int32_t baseY = 0;
};

class kxCHOGCreditsMenu : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGCreditsMenu)

public:
    static constexpr const char* kWindowName = "CreditsScreenWindow";
    static constexpr int kMaxLines = 2000;
    static constexpr int kFadeBand = 64;
    static constexpr float kRestingOffset = -580.0f;

    class fncCreditsDoneAction : public fncButtonAction
    {
    public:
        void Run() override;
    };

    // Reads the credits file.
    kxCHOGCreditsMenu();

    void SetUp() override;
    void Update(int ms) override;

    // "credits/credits<language>.txt" when the string table names a language and that file
    // exists, else "credits/credits.txt"; no entries when it cannot be read.
    void ReadCredits();
    // The entries of a credits text, without windows.
    static std::vector<CreditsEntry> ParseCredits(const std::string& text);
    void BuildEntries();
    void PlaceEntries();

    const std::vector<CreditsEntry>& GetEntries() const { return mEntries; }
    int GetTopY() const { return mTopY; }
    int GetBottomY() const { return mBottomY; }
    int GetLineStep() const { return mLineStep; }

private:
    fncCreditsDoneAction mDoneAction;
    std::vector<CreditsEntry> mEntries;
    int32_t mTopY = 0;
    int32_t mBottomY = 0;
    int32_t mLineStep = 0;
    float mScrollOffset = 0.0f;
    kxCTextBox* mLastEntryWindow = nullptr;
};

} // namespace TS50
