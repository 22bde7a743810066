#pragma once

// The level in play. The manager owns every entity of one level, grouped in scenes (scene 0 the
// main picture, the others close-ups that sub-scene entities open), keeps the current scene on
// screen, takes the pointer, tracks the act of the story, decides when a scene and the level are
// finished, and writes the whole level into one save text and reads it back. The play layer's
// services (controller, hints, tutorial, inventory, HUD, cursor) are reached through the
// interfaces of game/entities.

#include "core/platform/TString.h"
#include "game/framework/TVec2i.h"

#include <map>
#include <memory>
#include <vector>

namespace TS50
{

class CollectTrail;
class kxCAttributeSet;
class kxICursorManager;
class kxIEntity;
class kxIFindList;
class kxIHUD;
class kxIInventory;
class kxILevelController;
class kxIParticleSprite;
class kxISprite;
class kxITutorialManager;
class kxCSubSceneComponent;
struct EntityScene;
struct SceneView;

class kxCEntityManager
{
public:
    using Scenes = std::vector<EntityScene*>;
    using LevelVariables = std::map<TString, TString>;

    static constexpr int kMaxActs = 30;
    static constexpr const char* kNextLevelEnd = "nextLevEnd";
    static constexpr const char* kBackgroundName = "Background";

    // hud and cursor may be null; neither they nor settings are owned.
    kxCEntityManager(TString levelName, kxIHUD* hud, kxCAttributeSet* levelSettings,
                     kxICursorManager* cursorManager, int act);
    virtual ~kxCEntityManager();
    kxCEntityManager(const kxCEntityManager&) = delete;
    kxCEntityManager& operator=(const kxCEntityManager&) = delete;

    // The frame step: the hint ring, the view's zoom and pan, the scene's components, the
    // cursor and the level controller; then, only once every collected item has faded into
    // the find list, the end of an act or of the scene, and the collect animations.
    virtual void Update(int ms);
    // Reads a save text (act, level variables, entity blocks) from the front of text and takes
    // what it read off it. False, with a log line, for a damaged or cut text: the manager is
    // then left as constructed (no scenes, no variables) and the level is built afresh.
    virtual bool Load(TString& text);
    // Appends the level save text.
    virtual void Save(TString& text);
    // Puts the current scene on screen.
    virtual void EnterScene();
    // Called before an entity is created, initialised or looked up by name.
    virtual void PreCreateEntity(const TString& /*name*/, int /*hookArgument*/) {}
    // The entity factory's entity for name, appended to the last scene when that has
    // sceneIndex, else to a new scene of that index. Nothing for a name the factory refuses.
    virtual void AddEntity(const TString& name, int sceneIndex, int hookArgument);
    // Sets up the entity added last from its scene layer.
    virtual void InitEntity(const TString& layerName, const TString& folder);

    // The scene loader's look-up in restore mode: the first entity with an attribute and a
    // sprite component, no platform sprite yet, and a matching name; null when none.
    static kxIEntity* FindEntityForLayer(kxCEntityManager* manager, const TString& layerName,
                                         int hookArgument);
    // Equal names, or equal parts from the first "-" on (a name without "-" has an empty part).
    static bool EntityNameMatches(const TString& name, const kxIEntity* entity);
    // The HUD's hint button: true when a hint was shown.
    static bool RequestHint();
    // True for the main scene, or for a close-up whose background is not 768 high (one as high
    // as the screen hides the main scene).
    static bool KeepsMainSceneVisible(int sceneIndex, const EntityScene* scene);
    // "ACT%dNextLev"
    static TString NextLevelKey(int act);
    // The level name without folders and extension.
    static TString ConversationBase(const TString& levelName);
    // The conversations before and after an act of a level.
    static TString PreConversationId(const TString& levelName, int act);
    static TString PostConversationId(const TString& levelName, int act);

    // The level window's load sequence.
    void SetUpFreshLevel();
    void PostLoadScenes();
    void StartDebugParticle();
    void StartPreConversation();
    void StartPostConversation();
    void CheckSkipScene();
    void InheritSubSceneActs();
    void ApplyRandomSelections(int capacity);
    // True when the current scene's candidates were chosen again.
    bool ApplyRandomSelectionsForAct();
    // The inventory's next pending item for the current scene.
    bool ShowNextPendingItem();

    EntityScene* GetCurrentScene() const;
    void ApplyViewTransform();
    bool IsSubSceneActive(const kxCSubSceneComponent* subScene);
    void CheckSceneComplete();
    // The HUD's skip in a close-up that holds a mini-game: its pieces go home and the scene
    // is done. Nothing in a scene without an unsolved piece.
    void SkipSceneMiniGame();
    bool AreSubScenesFinished();
    bool IsSceneUnfinished(const EntityScene* scene) const;
    bool SceneHasWorkLeft(const EntityScene* scene);
    void HideAllScenes();
    void LeaveScene();
    int GetCursorFrame() const;

    // Pointer input, in screen positions. A click acts on release: the inventory strip first,
    // then a lifted jigsaw piece is put down; else the top-most entity under the pointer opens
    // its close-up, follows its navigation, takes the dragged item (a lock) or is collected,
    // and a click on nothing (or with the misclick cursor) counts as a misclick.
    void OnMouseMove(const TVec2i& pos);
    void OnMouseDown(const TVec2i& pos);
    void OnMouseUp(const TVec2i& pos);
    // The top-most entity of the current scene under pos, or null.
    kxIEntity* FindEntityUnderPointer(const TVec2i& pos) const;
    bool PickUpJigsawPiece(kxIEntity* entity);
    void StartCollectTrail(kxIEntity* entity);
    void UpdateCollectTrails(int ms);

    // The parts of the save text, each reading from position (a byte offset) on. False for a
    // cut or damaged text.
    bool LoadActNumber(const TString& text, int& position);
    bool LoadLevelVariables(const TString& text, int& position);
    bool LoadEntities(const TString& text, int& position);
    void SaveLevelVariables(TString& text) const;

    const TString& GetLevelName() const { return mLevelName; }
    int GetAct() const { return mAct; }
    void SetAct(int act) { mAct = act; }
    int GetCurrentSceneIndex() const { return mCurrentSceneIndex; }
    void SetCurrentSceneIndex(int index) { mCurrentSceneIndex = index; }
    const Scenes& GetScenes() const { return mScenes; }
    LevelVariables& GetLevelVariables() { return mLevelVariables; }
    kxCAttributeSet* GetLevelSettings() const { return mLevelSettings; }
    kxIHUD* GetHUD() const { return mHUD; }
    kxIFindList* GetListPanel() const;
    kxICursorManager* GetCursorManager() const { return mCursorManager; }
    kxILevelController* GetLevelController() const { return mLevelController; }
    kxITutorialManager* GetTutorialManager() const { return mTutorialManager; }
    kxIInventory* GetInventory() const { return mInventory; }
    SceneView* GetView() const { return mView; }
    const std::vector<CollectTrail*>& GetCollectTrails() const { return mCollectTrails; }
    bool IsSceneComplete() const { return mSceneComplete; }
    void SetSceneComplete(bool complete) { mSceneComplete = complete; }
    bool IsNextLevelPending() const { return mNextLevelPending; }
    bool GetPlayFinale() const { return mPlayFinale; }
    bool GetPlayPreConversation() const { return mPlayPreConversation; }
    bool GetRedoActSelection() const { return mRedoActSelection; }
    const std::shared_ptr<kxIParticleSprite>& GetDebugParticle() const { return mDebugParticle; }

protected:
    void AdvanceAct();
    void ReadNextLevelSettings();
    void UpdateSceneComponents(int ms);
    void ShowSceneEntities(EntityScene* scene);
    void FillFindList(EntityScene* scene);
    void ListInventoryItems(EntityScene* scene);
    void StartSfxAnimations();
    void DeleteScenes();

private:
    TString mLevelName;
    bool mPlayFinale = true;
    LevelVariables mLevelVariables;
    kxCAttributeSet* mLevelSettings;
    kxIHUD* mHUD;
    kxICursorManager* mCursorManager;
    kxILevelController* mLevelController = nullptr;
    kxITutorialManager* mTutorialManager = nullptr;
    int mAct;
    int mCurrentSceneIndex = 0;
    Scenes mScenes;
    std::vector<CollectTrail*> mCollectTrails;
    SceneView* mView = nullptr;
    kxIInventory* mInventory = nullptr;
    bool mSceneComplete = false;
    bool mNextLevelPending = false;
    bool mPlayPreConversation = true;
    bool mRedoActSelection = false;
    std::shared_ptr<kxIParticleSprite> mDebugParticle;
};

} // namespace TS50
