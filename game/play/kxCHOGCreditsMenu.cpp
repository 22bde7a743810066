/*
 * Builds and places the credits. The constructor reads and parses the chosen file into entries.
 * SetUp turns each entry into a text box copied from the layout's template and places the boxes,
 * and every Update places them again at kRestingOffset. Placing moves each box to its resting y
 * plus the scaled offset and sets its alpha from how near it is to the top or bottom of the text
 * area.
 */
#include "game/play/kxCHOGCreditsMenu.h"

#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/kxIColour.h"
#include "game/framework/kxIFile.h"
#include "game/framework/wrappers/kxCFileCV.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/framework/wrappers/kxCStringTableCV.h"
#include "game/play/MenuControls.h"

#include <algorithm>

namespace TS50
{

namespace
{

constexpr const char* kTemplateName = "CreditsScreenEntry0";
constexpr const char* kDoneButtonName = "CreditsScreenDoneButton";
// Every box made from the template shares one name.
constexpr const char* kEntryName = "CreditsScreenEntry%d";
// Boxes wait here, far below the screen, until PlaceEntries moves them into place.
constexpr int kOffScreenY = 4000;

TString ChooseCreditsFile()
{
    TString language;
    // A language file is used only when the string table gives a language and that file exists.
    if (gStringTable && gStringTable->GetLanguage(language))
    {
        const TString localised = TString("credits/credits") + language + ".txt";
        if (kxCFileCV::Exists(localised, false))
            return localised;
    }
    return "credits/credits.txt";
}

} // namespace

kxCHOGCreditsMenu::kxCHOGCreditsMenu()
{
    ReadCredits();
}

void kxCHOGCreditsMenu::ReadCredits()
{
    mEntries.clear();
    std::shared_ptr<kxIFile> file = kxCPlatformCV::CreateFile();
    if (!file || !file->Open(ChooseCreditsFile(), "rb"))
        return;
    const std::string text = file->ReadAll().CStr();
    file->Close();
    mEntries = ParseCredits(text);
}

std::vector<CreditsEntry> kxCHOGCreditsMenu::ParseCredits(const std::string& text)
{
    std::vector<CreditsEntry> entries;
    size_t start = 0;
    for (int32_t line = 0; start < text.size() && line < kMaxLines; ++line)
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string taken = text.substr(start, end - start);
        // On the last line end + 1 passes text.size(), which ends the loop.
        start = end + 1;
        if (!taken.empty() && taken.back() == '\r')
            taken.pop_back();
        if (taken.empty())
            continue;
        const bool heading = taken.front() == '[';
        if (heading)
        {
            // Only a leading "[" marks a heading; a closing "]" is dropped when present.
            taken.erase(0, 1);
            if (!taken.empty() && taken.back() == ']')
                taken.pop_back();
        }
        CreditsEntry entry;
        entry.text = TString(taken.c_str());
        entry.colour = heading ? kxCPlatformCV::CreateColour(1, 1, 0, 1)
                               : kxCPlatformCV::CreateColour(1, 1, 1, 1);
        entry.baseY = line;
        entries.push_back(std::move(entry));
    }
    return entries;
}

void kxCHOGCreditsMenu::SetUp()
{
    BindAction(this, kDoneButtonName, &mDoneAction);
    BuildEntries();
    mScrollOffset = 0.0f;
}

void kxCHOGCreditsMenu::BuildEntries()
{
    auto* entryTemplate = FindControl<kxCTextBox>(this, kTemplateName);
    kxCWindow* done = FindByName(kDoneButtonName);
    // Without the template or the done button no boxes are made, so entries keep null windows and
    // PlaceEntries skips them.
    if (!entryTemplate || !done || !gWindowManager)
        return;
    mTopY = entryTemplate->GetPosition().y;
    // The text area runs from the template's y down to 32 above the done button, and lines are the
    // template's height plus 16 apart.
    mBottomY = done->GetPosition().y - 32;
    mLineStep = entryTemplate->GetHeight() + 16;
    const int x = entryTemplate->GetPosition().x;

    for (size_t i = 0; i < mEntries.size(); ++i)
    {
        CreditsEntry& entry = mEntries[i];
        kxCTextBox* box = entryTemplate;
        // The first entry reuses the template box itself; each later entry gets a new box with the
        // template's font, size, layer and dimensions.
        if (i > 0)
        {
            box = static_cast<kxCTextBox*>(gWindowManager->CreateTextBox(
                TString::Format(kEntryName, 1), entryTemplate->GetFontName(),
                entryTemplate->GetFontSize(), TString(), entryTemplate->GetLayer(), this, false,
                true, 0, 0, {entryTemplate->GetWidth(), entryTemplate->GetHeight()}));
            mLastEntryWindow = box;
        }
        box->SetText(entry.text);
        box->SetTextColour(entry.colour);
        box->MoveTo({x, kOffScreenY});
        entry.window = box;
        entry.baseY = entry.baseY * mLineStep + mBottomY;
    }
    PlaceEntries();
}

void kxCHOGCreditsMenu::Update(int ms)
{
    // The offset is reset to the same resting value every frame, so the entries stay at fixed
    // places.
    mScrollOffset = kRestingOffset;
    PlaceEntries();
    kxCWindow::Update(ms);
}

void kxCHOGCreditsMenu::PlaceEntries()
{
    // The offset and the fade band are scaled for the platform before use.
    int dy = static_cast<int>(mScrollOffset);
    int band = kFadeBand;
    kxCPlatformCV::Instance()->ScaleCoordinate(dy);
    kxCPlatformCV::Instance()->ScaleCoordinate(band);
    for (CreditsEntry& entry : mEntries)
    {
        if (!entry.window)
            continue;
        const int y = entry.baseY + dy;
        entry.window->MoveTo({entry.window->GetPosition().x, y});
        float alpha = 1.0f;
        // Inside the bottom band alpha falls linearly toward the edge: with band 64, bottom 568
        // and y 540 it is 28/64, about 0.44, and past the edge the clamp makes it 0.
        if (y > mBottomY - band)
            alpha = float(mBottomY - y) / float(band);
        else if (y < mTopY + band)
            alpha = float(y - mTopY) / float(band);
        entry.colour->SetAlpha(std::clamp(alpha, 0.0f, 1.0f));
        entry.window->SetTextColour(entry.colour);
    }
}

void kxCHOGCreditsMenu::fncCreditsDoneAction::Run()
{
    CloseWindowNamed(kWindowName);
}

} // namespace TS50
