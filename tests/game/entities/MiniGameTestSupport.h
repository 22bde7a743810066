#pragma once

// Scenes of mini-game pieces on real framework sprites (fake graphics device) in a game scene,
// with a level controller over them and the sounds they play recorded.

#include "EntitiesTestSupport.h"

#include "game/entities/EntityScene.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIBoomerangComponent.h"
#include "game/framework/GameRandom.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxCParticleManager.h"
#include "game/framework/kxIAudioManager.h"
#include "game/framework/kxIScene.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/play/kxCHOGLevelController.h"

#include <string>
#include <utility>
#include <vector>

namespace minigametest
{

class RecordingAudio : public TS50::kxIAudioManager
{
public:
    void PlayMusic(TS50::TString) override {}
    void Stop(TS50::TString) override {}
    bool IsPlaying(TS50::TString) override { return false; }
    void StopAll(bool) override {}
    void SetGroupVolume(float, int) override {}
    void SetMasterVolume(float) override {}
    void Play(TS50::TString file, bool, bool, int) override { played.push_back(file.CStr()); }

    std::vector<std::string> played;
};

class MiniGameTest : public entitiestest::FactoryTestOn<entitiestest::ScratchTextureTest>
{
protected:
    void SetUp() override
    {
        FactoryTestOn::SetUp();
        mScene = TS50::kxCPlatformCV::CreateScene();
        TS50::SetGameScene(mScene.get());
        TS50::gAudioManager = &mAudio;
        TS50::gRandomSeed = 12345;
    }
    void TearDown() override
    {
        mController.reset();
        mScenes.clear();
        TS50::gAudioManager = nullptr;
        TS50::SetGameScene(nullptr);
        mScene.reset();
        TS50::kxCParticleManager::DeleteInstance();
        FactoryTestOn::TearDown();
    }

    // A new scene of the level, owned by the test.
    TS50::EntityScene& AddScene()
    {
        mScenes.push_back(std::make_unique<TS50::EntityScene>(int(mScenes.size())));
        return *mScenes.back();
    }
    // An entity of the name's kind in the scene with a shown 8x8 sprite at (x, y), its pieces
    // initialised from the level settings as the scene loader does (home where it stands).
    TS50::kxIEntity* Spawn(TS50::EntityScene& scene, const char* name, int x = 0, int y = 0)
    {
        TS50::kxIEntity* entity = TS50::gEntityFactory->CreateEntity(name);
        scene.entities.push_back(entity);
        TS50::kxCAttributeComponent* attributes = nullptr;
        EXPECT_TRUE(TS50::GetComponent(entity, attributes));
        attributes->AddStringAttribute("name", name, true);
        TS50::kxCSpriteComponent* sprite = Sprite(entity);
        sprite->CreateBlankSprite(8, 8, true);
        sprite->MoveTo({x, y});
        sprite->Show();
        for (TS50::kxIComponent* piece : TS50::GetComponents<TS50::kxIBoomerangComponent>(entity))
            piece->InitLua(&mSettings);
        return entity;
    }

    template <class T> static T* Piece(TS50::kxIEntity* entity)
    {
        T* piece = nullptr;
        EXPECT_TRUE(TS50::GetComponent(entity, piece));
        return piece;
    }
    static TS50::kxCSpriteComponent* Sprite(TS50::kxIEntity* entity)
    {
        return Piece<TS50::kxCSpriteComponent>(entity);
    }
    static TS50::TVec2i At(TS50::kxIEntity* entity) { return Sprite(entity)->position; }

    TS50::kxCHOGLevelController& Controller() { return *mController; }

    std::shared_ptr<TS50::kxIScene> mScene;
    RecordingAudio mAudio;
    TS50::kxCAttributeSet mSettings;
    std::vector<std::unique_ptr<TS50::EntityScene>> mScenes;
    std::unique_ptr<TS50::kxCHOGLevelController> mController =
        std::make_unique<TS50::kxCHOGLevelController>(nullptr);
};

} // namespace minigametest
