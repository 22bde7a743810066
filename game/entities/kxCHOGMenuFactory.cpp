/*
 * Collects creators for the framework's menu classes in a process-wide table filled by
 * ProvideFrameworkMenu. RegisterMenus then copies them into each factory's own map, keyed by the
 * hash of the class name. CreateMenu and FindCreator read only that map, so creators must be
 * provided before RegisterMenus runs; a factory that has already registered never sees creators
 * provided later.
 */
#include "game/entities/kxCHOGMenuFactory.h"

#include "core/platform/Log.h"
#include "game/framework/TextHelpers.h"

#include <iterator>

namespace TS50
{

namespace
{

const char* const kFrameworkMenus[] = {
    "kxCHOGConfirmMenu",
    "kxCHOGMainMenu",
    "kxCHOGOptionsMenu",
    "kxCHOGHighScoresMenu",
    "kxCHOGChoosePlayerMenu",
    "kxCHOGNewPlayerMenu",
    "kxCHOGInfoBoxMenu",
    "kxCHOGCreditsMenu",
    "kxCHOGConversationPanel",
    "kxCHOGQuitMenu",
    "kxCHOGStoryPanel",
    "kxCHOGGUI",
    "kxCHOGPauseMenu",
    "kxCHOGMiniGameGUI",
    "kxCHOGWellDoneScreen",
    "kxCHOGSplashScreens",
    "kxCHOGScreenFade",
    "kxCHOGTutorialDialogue",
    "kxCHOGCollectInventoryScreen",
    "kxCHOGLanguageMenu",
    "kxCHOGJournal",
    "kxCHOGScreenCrack",
    "kxCHOGAdvertMenu",
};

// A function-local static is built on its first call, so a provider that runs during static
// initialisation still finds the map ready.
std::map<std::string, kxCHOGMenuFactory::CreateFunction>& ProvidedCreators()
{
    static std::map<std::string, kxCHOGMenuFactory::CreateFunction> creators;
    return creators;
}

} // namespace

void kxCHOGMenuFactory::ProvideFrameworkMenu(const std::string& name, CreateFunction create)
{
    // Names outside the list are dropped, and a name provided twice keeps its later creator here.
    for (const char* known : kFrameworkMenus)
        if (name == known)
            ProvidedCreators()[name] = create;
}

const char* const* kxCHOGMenuFactory::GetFrameworkMenuNames(size_t& count)
{
    count = std::size(kFrameworkMenus);
    return kFrameworkMenus;
}

void kxCHOGMenuFactory::RegisterMenus()
{
    const auto& provided = ProvidedCreators();
    for (const char* name : kFrameworkMenus)
    {
        const auto found = provided.find(name);
        if (found != provided.end())
            RegisterMenu(name, found->second);
    }
}

void kxCHOGMenuFactory::RegisterMenu(const std::string& name, CreateFunction create)
{
    // A null creator is never filed, so FindCreator answers true only for ids that CreateMenu can
    // build.
    if (!create)
        return;
    // emplace leaves an existing entry alone, so a second name with the same hash keeps the first
    // creator.
    mCreators.emplace(HashString(name), create);
    DebugLog(TString::Format("Registering menu: %s", name.c_str()));
}

kxIHOGMenu* kxCHOGMenuFactory::CreateMenu(unsigned typeId)
{
    const auto found = mCreators.find(typeId);
    return found == mCreators.end() ? nullptr : found->second();
}

} // namespace TS50
