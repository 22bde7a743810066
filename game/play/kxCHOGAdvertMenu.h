#pragma once

// The adverts page ("AdvertMenuWindow"), over the pause menu: line n of
// "gui/layouts/menus/adverts.txt" is the address that the button "AdvertPlayButton<n>" opens
// with the system's default handler.
//
// The list is content a player can edit, so only web addresses ("http://" or "https://", no
// blanks or control characters) are given to a button; a button whose line is anything else is
// hidden, with a log line. The list is read up to kMaxBytes and kMaxLinks lines.

#include "core/platform/TString.h"
#include "game/framework/gui/fncButtonAction.h"
#include "game/play/MenuType.h"

#include <memory>
#include <string>
#include <vector>

namespace TS50
{

class kxCHOGAdvertMenu : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGAdvertMenu)

public:
    static constexpr const char* kWindowName = "AdvertMenuWindow";
    static constexpr const char* kAdvertsFile = "gui/layouts/menus/adverts.txt";
    static constexpr int kMaxBytes = 64 * 1024;
    static constexpr int kMaxLinks = 100;

    class fncAdAction : public fncButtonAction
    {
    public:
        explicit fncAdAction(TString address) : mAddress(std::move(address)) {}
        void Run() override;
        const TString& GetAddress() const { return mAddress; }

    private:
        TString mAddress;
    };
    class fncCloseAction : public fncButtonAction
    {
    public:
        void Run() override;
    };

    void SetUp() override;
    // The adverts file's text ("" when it cannot be read).
    static std::string ReadAdverts();
    // The lines of the text in order, at most kMaxLinks of them (a last line without "\n"
    // counts; a CR before the "\n" is dropped).
    static std::vector<std::string> SplitAdverts(const std::string& text);

    const std::vector<std::unique_ptr<fncAdAction>>& GetAdActions() const { return mAdActions; }

private:
    std::vector<std::unique_ptr<fncAdAction>> mAdActions;
    fncCloseAction mCloseAction;
};

} // namespace TS50
