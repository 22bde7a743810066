#pragma once

// Levels built in code (rectangle sprites, no display) run by the real play services, over a
// scratch folder that holds the play layer's screens and a window manager with an empty
// scene. The story panel, the conversations and the hint dialogue are recorded.

#include "EntityManagerTestSupport.h"
#include "FrameworkTestSupport.h"

#include "game/entities/kxCHOGMenuFactory.h"
#include "game/entities/kxCHintComponent.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxIScene.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/framework/wrappers/kxCStringTableCV.h"
#include "game/play/FrameworkMenus.h"
#include "game/play/kxCHOGPlayServices.h"

#include <map>
#include <string>
#include <vector>

namespace codeleveltest
{

using entitiestest::Log;

// Labels it holds give their text; any other label gives the missing-string marker.
class TStrings : public TS50::kxIStringTable
{
public:
    TS50::TString GetString(const TS50::TString& label) override
    {
        const auto found = texts.find(label.CStr());
        return found == texts.end() ? TS50::GetMissingStringMarker()
                                    : TS50::TString(found->second.c_str());
    }

    std::map<std::string, std::string> texts;
};

// The play layer's services, with the panels of other parts recorded in the log.
class TPlayServices : public TS50::kxCHOGPlayServices
{
public:
    explicit TPlayServices(Log& log) : mLog(log) {}
    void ShowStoryPanel(const TS50::TString& text, const TS50::TString& picture) override
    {
        mLog.push_back("story " + std::string(text.CStr()) + " " + picture.CStr());
    }
    bool ConversationExists(const TS50::TString& id) override
    {
        for (const std::string& known : conversations)
            if (known == id.CStr())
                return true;
        return false;
    }
    void OpenConversation(const TS50::TString& id) override
    {
        mLog.push_back("conversation " + std::string(id.CStr()));
    }

    std::vector<std::string> conversations;

private:
    Log& mLog;
};

class TRecordingDialogue : public TS50::kxCHintComponent::FncShowHintDialogue
{
public:
    explicit TRecordingDialogue(Log& log) : mLog(log) {}
    void operator()(const TS50::TString& text) override
    {
        mLog.push_back("hint " + std::string(text.CStr()));
    }

private:
    Log& mLog;
};

class CodeLevelTest : public entitiestest::ManagerTest, public frameworktest::ScratchFolder
{
protected:
    void SetUp() override
    {
        Make();
        Write("assets/gui/layouts/game/collectInventory.txt",
              "kxCHOGCollectInventoryScreen { name = CollectInventoryWindow\n"
              " TextBox { name = CollectInventoryTxt }\n"
              " TextButton { name = CollectInventoryDoneButton } }");
        Index();
        ManagerTest::SetUp();
        TS50::SetPlayServices(&play);
        TS50::gStringTable = &strings;
        TS50::gShowHintDialogue = std::make_unique<TRecordingDialogue>(log);
        testing::internal::CaptureStdout();
        TS50::ProvideFrameworkMenus();
        mMenus.RegisterMenus();
        testing::internal::GetCapturedStdout();
        TS50::gMenuFactory = &mMenus;
        TS50::kxCWindowManager::Create(std::make_shared<TS50::kxIScene>());
    }
    void TearDown() override
    {
        manager.reset();
        TS50::kxCWindowManager::Destroy();
        TS50::gMenuFactory = nullptr;
        TS50::gShowHintDialogue.reset();
        TS50::gStringTable = nullptr;
        ManagerTest::TearDown();
        Remove();
    }

    // The entity's sprite is in the scene.
    static bool Shown(TS50::kxIEntity* entity)
    {
        const entitiestest::TRectSprite* sprite = Sprite(entity);
        return sprite && sprite->inScene;
    }
    static void SetShown(TS50::kxIEntity* entity, bool shown)
    {
        if (entitiestest::TRectSprite* sprite = Sprite(entity))
            sprite->inScene = shown;
    }

    Log log;
    TPlayServices play{log};
    TStrings strings;
    TS50::kxCHOGMenuFactory mMenus;
};

} // namespace codeleveltest
