/*
 * Runs the whole game inside a test. SetUp installs the globals the game expects: strings,
 * recording audio, a profile manager and an effects task on its own clock. StartGame then builds
 * and starts the CGame. Frame is the single step: it advances the fixture clock, updates the game
 * and effects, and draws now and then. The input helpers feed mouse and key events to the window
 * manager and run frames so the game reacts, while RunUntil, RunFor and Settle loop over frames.
 * The queries read the level, entity manager, HUD and inventory, returning null, -1 or empty when
 * no level is up.
 */
#include "DemoRun.h"

#include "core/files/TStringTable.h"
#include "core/platform/TClock.h"
#include "game/entities/EntityPasses.h"
#include "game/entities/EntityScene.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/entities/kxILevelWindowServices.h"
#include "game/entities/kxIPlayServices.h"
#include "game/framework/GameRandom.h"
#include "game/framework/TFxSpriteAnimTask.h"
#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxCKeyInputHandler.h"
#include "game/framework/kxISprite.h"
#include "game/framework/wrappers/kxCStringTableCV.h"
#include "game/play/CGame.h"
#include "game/play/kxCGUI.h"
#include "game/play/kxCHOGInventory.h"

#include <algorithm>
#include <cstdlib>

using namespace TS50;

namespace demorun
{

namespace
{

std::string Text(const TString& text)
{
    return text.CStr();
}

} // namespace

void DemoRun::SetUp()
{
    DemoContentTest::SetUp();
    // Stops here if the content fixture failed fatally, since nothing below would have a folder or
    // clock to work with.
    ASSERT_FALSE(HasFatalFailure());
    // The effects' task, which the engine would run on its timer, runs once a frame here.
    mFxTask = std::make_unique<TFxSpriteAnimTask>();
    mFxClock = TClock::Create();
    mFxClock->Resume();
    mFxTask->SetClock(mFxClock);
    // Reset to 0 in TearDown, so the key applies only to data files read and written during this
    // run.
    kxCDataFile::SetIntegrityKey(0x1E7E1u);
    mStrings = new TStringTable();
    mStrings->Load("strings.xml");
    gStringTable = new kxCStringTableCV(mStrings);
    mAudio = new leveltest::RecordingAudio();
    // The same object is kept as mAudio, so tests can read the calls the game made.
    gAudioManager = mAudio;
    // Exists before StartGame, so a test can add a profile before or after the game starts.
    kxCProfileManager::Create();
}

void DemoRun::StartGame()
{
    mGame = new CGame();
    // The game's code reaches the game through this global.
    gGame = mGame;
    // The factories announce every class they register.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    mGame->Startup();
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    // The same shuffles every run.
    gRandomSeed = 20261216u;
}

// Who deletes the globals depends on whether StartGame ran. After the game's Shutdown they are
// already gone; otherwise the fixture deletes them itself.
void DemoRun::TearDown()
{
    if (mGame)
    {
        // Deletes the profile manager (which saves), the string table and the audio manager.
        mGame->Shutdown();
        delete mGame;
        gGame = nullptr;
        mGame = nullptr;
    }
    else
    {
        delete gProfileManager;
        gProfileManager = nullptr;
        delete gStringTable;
        gStringTable = nullptr;
        delete mAudio;
        gAudioManager = nullptr;
    }
    // Nulled in both branches: in the first, Shutdown already deleted the object.
    mAudio = nullptr;
    mFxTask.reset();
    // The table the string wrapper was built on is deleted here in either branch.
    delete mStrings;
    // Cleared so that a later test sees no services left from this game.
    SetLevelWindowServices(nullptr);
    SetPlayServices(nullptr);
    kxCDataFile::SetIntegrityKey(0);
    DemoContentTest::TearDown();
}

void DemoRun::Frame(int ms)
{
    // The clock and the dialog's timers move even before StartGame, so a test can wait on them
    // without a game.
    Advance(static_cast<uint32_t>(ms));
    if (!mGame)
        return;
    mGame->Update(static_cast<unsigned>(ms));
    mFxTask->Animate();
    // An effect moves on only once it has been drawn; a draw now and then is enough for that
    // and keeps the run quick.
    constexpr int kFramesPerDraw = 16;
    // Draws on frames 16, 32 and so on. End2d is called only after a successful Begin2d, and
    // EndDraw only after a successful BeginDraw.
    if (++mFrames % kFramesPerDraw == 0 && renderer->BeginDraw())
    {
        if (renderer->Begin2d())
        {
            mGame->Draw();
            renderer->End2d();
        }
        renderer->EndDraw(true);
    }
}

bool DemoRun::RunUntil(const std::function<bool()>& done, int patienceMs)
{
    // done() is checked before every frame and once more after the last one, so a condition
    // reached on the final frame still counts. The wait is rounded up to whole frames of kFrameMs.
    for (int waited = 0; waited < patienceMs; waited += kFrameMs)
    {
        // A found inventory item is shown on its screen until the player clicks Done.
        if (Window("CollectInventoryWindow"))
            ClickWindow("CollectInventoryDoneButton");
        if (done())
            return true;
        Frame();
    }
    return done();
}

void DemoRun::RunFor(int ms)
{
    for (int waited = 0; waited < ms; waited += kFrameMs)
        Frame();
}

void DemoRun::Settle()
{
    // Finishes once no collect trails are still flying and the scene is no longer completing, or
    // once no level is up. A failure is recorded but the test goes on.
    EXPECT_TRUE(RunUntil(
        [&] {
            return !Manager() ||
                   (Manager()->GetCollectTrails().empty() && !Manager()->IsSceneComplete());
        },
        10000));
}

void DemoRun::MoveTo(TVec2i pos)
{
    gWindowManager->OnMouseMove(pos);
}

void DemoRun::Click(TVec2i pos)
{
    MoveTo(pos);
    // Press and release fall on separate frames, so the game updates once with the button held.
    gWindowManager->OnMouseDown(pos);
    Frame();
    gWindowManager->OnMouseUp(pos);
    Frame();
}

void DemoRun::Drag(TVec2i from, TVec2i to)
{
    MoveTo(from);
    gWindowManager->OnMouseDown(from);
    Frame();
    constexpr int kMoves = 8;
    for (int i = 1; i <= kMoves; ++i)
    {
        // Integer steps along the line. For example, from (0,0) to (80,40) the moves are (10,5),
        // (20,10) … (80,40). The last move lands exactly on the target because i equals kMoves.
        MoveTo({from.x + (to.x - from.x) * i / kMoves, from.y + (to.y - from.y) * i / kMoves});
        Frame();
    }
    gWindowManager->OnMouseUp(to);
    Frame();
}

bool DemoRun::ClickWindow(const char* name)
{
    kxCWindow* window = Window(name);
    auto* button = dynamic_cast<kxCButton*>(window);
    // Only buttons can be disabled. Any other window found is clicked.
    if (!window || (button && !button->IsEnabled()))
        return false;
    Click(window->GetPosition());
    // A button's action runs after its click delay.
    RunFor(300);
    return true;
}

bool DemoRun::ClickEntity(const char* name)
{
    kxIEntity* entity = SceneEntity(name);
    kxCSpriteComponent* sprite = nullptr;
    if (!entity || !GetComponent(entity, sprite) || !sprite->IsShown())
        return false;
    const TVec2i pos = VisiblePointOf(entity);
    // VisiblePointOf gives (-1,-1) when no uncovered point was found.
    if (pos.x < 0)
        return false;
    Click(pos);
    return true;
}

TVec2i DemoRun::VisiblePointOf(const kxIEntity* entity) const
{
    // Rings round the centre, a few pixels apart, until one is on the entity and nothing
    // covers it there: where a player would aim.
    const TVec2i centre = CentreOf(entity);
    constexpr int kStep = 4;
    constexpr int kReach = 120;
    for (int r = 0; r <= kReach; r += kStep)
        for (int dy = -r; dy <= r; dy += kStep)
            for (int dx = -r; dx <= r; dx += kStep)
            {
                // Keeps only the points on the square ring at distance r; smaller rings were
                // checked earlier. With r = 4 that leaves 8 points, and r = 0 is the centre alone.
                if (std::max(std::abs(dx), std::abs(dy)) != r)
                    continue;
                const TVec2i pos{centre.x + dx, centre.y + dy};
                if (Manager()->FindEntityUnderPointer(pos) == entity)
                    return pos;
            }
    return {-1, -1};
}

void DemoRun::Type(const char* text)
{
    for (const char* c = text; *c; ++c)
    {
        // One character per frame, so each is taken by the input handler before the next replaces
        // it.
        gKeyInputHandler->SetPendingChar(static_cast<signed char>(*c));
        Frame();
    }
}

kxCWindow* DemoRun::Window(const char* name)
{
    return gWindowManager ? gWindowManager->FindWindow(name) : nullptr;
}

kxCHOGGameLevel* DemoRun::Level() const
{
    // Null before StartGame and whenever the level window is not a hidden-object level.
    return mGame ? dynamic_cast<kxCHOGGameLevel*>(mGame->GetLevelWindow()) : nullptr;
}

kxCEntityManager* DemoRun::Manager() const
{
    return Level() ? Level()->GetEntityManager() : nullptr;
}

namespace
{

kxIEntity* Named(const std::vector<kxIEntity*>& entities, const char* name)
{
    for (kxIEntity* entity : entities)
        if (GetEntityName(entity) == name)
            return entity;
    return nullptr;
}

} // namespace

kxIEntity* DemoRun::SceneEntity(const char* name) const
{
    const EntityScene* scene = Manager() ? Manager()->GetCurrentScene() : nullptr;
    kxIEntity* entity = scene ? Named(scene->entities, name) : nullptr;
    // The main scene stays drawn (and clickable) under a lower close-up.
    if (!entity && Manager() && !Manager()->GetScenes().empty())
        entity = Named(Manager()->GetScenes().front()->entities, name);
    return entity;
}

kxIEntity* DemoRun::LevelEntity(const char* name) const
{
    if (!Manager())
        return nullptr;
    for (const EntityScene* scene : Manager()->GetScenes())
        if (kxIEntity* entity = Named(scene->entities, name))
            return entity;
    return nullptr;
}

TVec2i DemoRun::CentreOf(const kxIEntity* entity)
{
    kxCSpriteComponent* sprite = nullptr;
    // A default TVec2i when the entity has no sprite.
    return GetComponent(entity, sprite) ? sprite->position : TVec2i();
}

bool DemoRun::IsCollected(const kxIEntity* entity)
{
    return entity && IsEntityCollected(entity);
}

std::string DemoRun::FindList() const
{
    auto* hud = Level() ? dynamic_cast<kxCGUI*>(Level()->GetHUD()) : nullptr;
    std::string rows;
    if (hud)
        for (const auto& entry : hud->GetList().GetEntries())
            rows += (rows.empty() ? "" : " ") + Text(entry->name) + " " +
                    std::to_string(entry->remaining);
    return rows;
}

std::vector<kxIEntity*> DemoRun::HeldEntities() const
{
    auto* inventory =
        Manager() ? dynamic_cast<kxCHOGInventory*>(Manager()->GetInventory()) : nullptr;
    std::vector<kxIEntity*> items;
    if (inventory)
    {
        items = inventory->GetItems();
        // Pending items count as held, so an item still on its way to the strip is found.
        items.insert(items.end(), inventory->GetPendingItems().begin(),
                     inventory->GetPendingItems().end());
    }
    return items;
}

std::string DemoRun::HeldItems() const
{
    std::string names;
    for (const kxIEntity* item : HeldEntities())
        names += (names.empty() ? "" : " ") + Text(GetEntityName(item));
    return names;
}

int DemoRun::SceneIndex() const
{
    return Manager() ? Manager()->GetCurrentSceneIndex() : -1;
}

int DemoRun::Act() const
{
    return Manager() ? Manager()->GetAct() : -1;
}

std::string DemoRun::LevelName() const
{
    return Level() ? Text(Level()->GetLevelName()) : std::string();
}

std::string DemoRun::PlayerValue(const char* key)
{
    kxCUserSettings* player = gProfileManager ? gProfileManager->GetCurrentPlayer() : nullptr;
    // Empty also when there is no profile manager or no current player, not only when the key is
    // unset.
    return player ? Text(player->GetString(key)) : std::string();
}

} // namespace demorun
