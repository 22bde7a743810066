#include "game/play/kxCHOGAdvertMenu.h"

#include "core/platform/Log.h"
#include "game/framework/kxCButton.h"
#include "game/framework/kxCPlatformCV.h"
#include "game/framework/kxIFile.h"
#include "game/play/MenuControls.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace TS50
{

namespace
{

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

} // namespace

bool kxCHOGAdvertMenu::IsWebAddress(const std::string& address)
{
    if (address.size() > size_t(kMaxAddressBytes))
        return false;
    const size_t scheme = StartsWithNoCase(address, "https://") ? 8
                          : StartsWithNoCase(address, "http://") ? 7
                                                                  : 0;
    if (scheme == 0 || address.size() == scheme)
        return false;
    return std::none_of(address.begin(), address.end(), [](char c)
                        { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; });
}

std::string kxCHOGAdvertMenu::ReadAdverts()
{
    std::shared_ptr<kxIFile> file = kxCPlatformCV::CreateFile();
    if (!file || !file->Open(kAdvertsFile, "rb"))
        return std::string();
    const int size = file->GetSize();
    std::string text;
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
        const TString name = TString::Format("%s%d", "AdvertPlayButton", int(i + 1));
        kxCWindow* button = FindByName(name);
        if (!button)
            continue;
        if (!IsWebAddress(lines[i]))
        {
            DebugLog(TString::Format("Advert %d is not a web address: its button stays hidden",
                                     int(i + 1)));
            if (auto* plain = dynamic_cast<kxCButton*>(button))
                plain->SetEnabled(false);
            continue;
        }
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
