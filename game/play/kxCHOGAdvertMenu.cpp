/*
 * Adverts menu. It reads a text file, splits it into lines and checks each line for a web address.
 * Line n goes to the button "AdvertPlayButton<n>" as an action that opens the address. Buttons
 * whose line fails the check are disabled, and the done button closes the window. mAdActions owns
 * the actions, while buttons hold raw pointers to them.
 */
#include "game/play/kxCHOGAdvertMenu.h"

#include "core/platform/Log.h"
#include "core/platform/WebAddress.h"
#include "game/framework/gui/kxCButton.h"
#include "game/framework/kxIFile.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/play/MenuControls.h"

namespace TS50
{

std::string kxCHOGAdvertMenu::ReadAdverts()
{
    std::shared_ptr<kxIFile> file = kxCPlatformCV::CreateFile();
    if (!file || !file->Open(kAdvertsFile, "rb"))
        return std::string();
    const int size = file->GetSize();
    std::string text;
    // An empty file, or one over kMaxBytes, gives empty text. A file of 70,000 bytes exceeds
    // 65,536 and is only logged.
    if (size > 0 && size <= kMaxBytes)
        text = file->ReadAll().CStr();
    else if (size > kMaxBytes)
        DebugLog(TString::Format("Adverts list %s is too large (%d bytes)", kAdvertsFile, size));
    file->Close();
    return text;
}

std::vector<std::string> kxCHOGAdvertMenu::SplitAdverts(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // "a\r\nb" gives {"a", "b"} and "a\n\nb" gives {"a", "", "b"}. A final "\n" adds no empty
    // line, because start then equals the size.
    while (start < text.size() && lines.size() < size_t(kMaxLinks))
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

void kxCHOGAdvertMenu::SetUp()
{
    const std::vector<std::string> lines = SplitAdverts(ReadAdverts());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // Line i (from 0) goes to button i + 1. A missing button skips its line without shifting
        // the later ones.
        const TString name = TString::Format("%s%d", "AdvertPlayButton", int(i + 1));
        kxCWindow* button = FindByName(name);
        if (!button)
            continue;
        if (!IsWebAddress(lines[i]))
        {
            DebugLog(TString::Format("Advert %d is not a web address: its button stays hidden",
                                     int(i + 1)));
            // Only a button of type kxCButton is disabled; any other window keeps its state and
            // gets no action.
            if (auto* plain = dynamic_cast<kxCButton*>(button))
                plain->SetEnabled(false);
            continue;
        }
        // mAdActions owns the action. The raw pointer given to the button stays valid while the
        // menu and its vector live.
        mAdActions.push_back(std::make_unique<fncAdAction>(TString(lines[i].c_str())));
        button->SetAction(mAdActions.back().get());
    }
    BindAction(this, "AdvertDoneButton", &mCloseAction);
}

void kxCHOGAdvertMenu::fncAdAction::Run()
{
    kxCPlatformCV::Instance()->OpenUrl(mAddress);
}

void kxCHOGAdvertMenu::fncCloseAction::Run()
{
    CloseWindowNamed(kWindowName);
}

} // namespace TS50
