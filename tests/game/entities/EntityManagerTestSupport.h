/*
 * Builds levels in code for the entity manager's tests and records what the manager does with
 * them. ManagerTest installs TRecordingServices as the play services, and MakeManager builds a
 * kxCEntityManager over a recording cursor. Add places named entities as TRectSprite rectangles.
 * The services' controller, tutorial and inventory, and the cursor, each append to the one shared
 * log, so a test reads the manager's calls in order as "call name" lines. The manager holds these
 * objects, so TearDown drops it before it unhooks the services and the factories.
 */
#pragma once

// Levels built in code for the entity manager's tests: sprites that are plain rectangles (no
// display needed), and play services that record what the manager asks of them.

#include "tests/support/game/RecordingCursors.h"

#include "tests/game/entities/EntitiesTestSupport.h"

#include "game/entities/EntityScene.h"
#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIFindList.h"
#include "game/entities/kxIHUD.h"
#include "game/entities/kxIInventory.h"
#include "game/entities/kxILevelController.h"
#include "game/entities/kxIPlayServices.h"
#include "game/entities/kxITutorialManager.h"
#include "game/framework/kxIColour.h"
#include "game/framework/kxICursorManager.h"
#include "game/framework/kxISprite.h"

#include <memory>
#include <string>
#include <vector>

namespace entitiestest
{

using Log = std::vector<std::string>;

// A sprite that is a rectangle around its centre; every point inside hits.
class TRectSprite : public TS50::kxISprite
{
public:
    // The size is fixed here; SetWidth and SetHeight can change it later, and HitTest reads it on
    // each call.
    TRectSprite(int width_, int height_) : width(width_), height(height_) {}

    void SetScale(float value) override { scale = value; }
    unsigned GetHeight() override { return static_cast<unsigned>(height); }
    unsigned GetWidth() override { return static_cast<unsigned>(width); }
    int GetLayer() override { return layer; }
    void SetLayer(int value) override { layer = value; }
    void SetPosition(const TS50::TVec2i& value) override { position = value; }
    TS50::TVec2i GetPosition() override { return position; }
    // Only the colour's alpha is kept, and a null colour counts as fully opaque.
    void SetColour(std::shared_ptr<TS50::kxIColour> value) override
    {
        alpha = value ? value->GetAlpha() : 1.0f;
    }
    // Visibility is ignored and always reported, so a test follows a sprite only through inScene.
    void SetVisible(bool) override {}
    bool IsVisible() override { return true; }
    // The manager's AddToScene and RemoveFromScene calls show up here, which is how tests check
    // what a scene entry placed.
    bool IsInScene() override { return inScene; }
    void RemoveFromScene() override { inScene = false; }
    void AddToScene() override { inScene = true; }
    void Update(int) override {}
    void Reset() override {}
    void SetFiltered(bool) override {}
    void SetSourceRect(int, int, int, int) override {}
    void SwapTextures(std::shared_ptr<TS50::kxCSpriteCV>) override {}
    void SetPixels(const unsigned char*, size_t) override {}
    void SetHeight(int value) override { height = value; }
    void SetWidth(int value) override { width = value; }
    void Rotate(float) override {}
    void SetRotation(float) override {}
    // The rectangle is half-open. For width 40 centred at x 200 it covers 180 ≤ x < 220, so x 219
    // hits and x 220 misses. With an odd width, integer halving drops one column: width 41 also
    // spans 40 columns.
    bool HitTest(const TS50::TVec2i& point, int alphaThreshold, bool) override
    {
        const bool inside = point.x >= position.x - width / 2 && point.x < position.x + width / 2 &&
                            point.y >= position.y - height / 2 && point.y < position.y + height / 2;
        // As the engine's hit test: a threshold below 0 takes the whole rectangle, any other
        // needs a pixel at least that opaque.
        return inside && (alphaThreshold < 0 || AlphaAt(point) >= alphaThreshold);
    }
    // The picture's alpha at a screen point: opaque all over, or with round set an ellipse
    // filling the rectangle, clear in its corners.
    int AlphaAt(const TS50::TVec2i& point) const
    {
        if (!round)
            return 255;
        const float dx = (point.x - position.x) / (width / 2.0f);
        const float dy = (point.y - position.y) / (height / 2.0f);
        // Worked example: a 40 x 40 round cup at 200,200 clicked at 182,182 gives dx = dy = -0.9.
        // The sum 0.81 + 0.81 = 1.62 is above 1, so the pixel is clear.
        return dx * dx + dy * dy <= 1.0f ? 255 : 0;
    }
    void SetTexture(std::string) override {}
    void CreateFromTexture(int, int, int) override {}
    void Load(std::string, int, bool) override {}

    // Width and height are read on every hit test. Layer, scale and alpha are only stored for the
    // manager to read back.
    int width;
    int height;
    int layer = 0;
    float scale = 1.0f;
    float alpha = 1.0f;
    bool inScene = false;
    bool round = false;
    TS50::TVec2i position{0, 0};
};

// A find list that keeps its rows as "item" texts and its strikes as "found item".
class TRecordingList : public TS50::kxIFindList
{
public:
    void AddItem(TS50::TString item) override { rows.push_back(item.CStr()); }
    void MarkFound(TS50::TString item) override { found.push_back(item.CStr()); }
    // Clear empties the rows but keeps the found strikes, so a test still sees every strike of the
    // visit.
    void Clear() override { rows.clear(); }
    // The count is rows only, so strikes do not add entries.
    int GetEntryCount() const override { return static_cast<int>(rows.size()); }

    std::vector<std::string> rows;
    std::vector<std::string> found;
};

// Its HitTest always misses, so no click is ever taken by the HUD and each one reaches the scene.
class THUD : public TS50::kxIHUD
{
public:
    TS50::kxIFindList* GetListPanel() override { return &list; }
    bool HitTest(const TS50::TVec2i&) override { return false; }

    TRecordingList list;
};

// "<call> <entity name>" for each call of the controller, the tutorial and the inventory, and
// of the collect step (which collects nothing itself).
class TRecordingServices : public TS50::kxIPlayServices
{
public:
    class TController : public TS50::kxILevelController
    {
    public:
        explicit TController(Log& log) : mLog(log) {}
        // The call is only logged, and the result is always false.
        bool BeginCompletion(TS50::EntityScene*) override
        {
            mLog.push_back("begin completion");
            return false;
        }
        void SelectPiece(TS50::kxIEntity* entity) override
        {
            mLog.push_back("select " + Name(entity));
        }
        void ShowWrongDifference(const TS50::TVec2i&, TS50::EntityScene*) override
        {
            mLog.push_back("wrong difference");
        }
        void SkipMiniGame(TS50::EntityScene*) override { mLog.push_back("skip"); }

    private:
        Log& mLog;
    };
    class TTutorial : public TS50::kxITutorialManager
    {
    public:
        explicit TTutorial(Log& log) : mLog(log) {}
        void OnClick(TS50::kxCAttributeComponent* attributes) override
        {
            mLog.push_back("tutorial " +
                           std::string(attributes->GetStringAttribute("name").CStr()));
        }

    private:
        Log& mLog;
    };
    class TInventory : public TS50::kxIInventory
    {
    public:
        explicit TInventory(Log& log) : mLog(log) {}
        // The target is logged, and the result is always true.
        bool UseDraggedItemOn(const Scenes&, TS50::EntityScene*, TS50::kxIEntity* target,
                              TS50::kxCEntityManager*) override
        {
            mLog.push_back("use item on " + Name(target));
            return true;
        }
        void AddItem(TS50::kxIEntity* entity) override
        {
            mLog.push_back("add item " + Name(entity));
        }
        // Only an inventory holding a dragged item logs the cancel. A cancel with nothing dragged
        // leaves no line, and either way the dragged item ends up null.
        void CancelDrag() override
        {
            if (mDraggedItem)
                mLog.push_back("cancel drag");
            mDraggedItem = nullptr;
        }

    private:
        Log& mLog;
    };

    // Each created service gets a reference to log, so it must not outlive this object.
    TS50::kxILevelController* CreateLevelController(TS50::kxCEntityManager*) override
    {
        return new TController(log);
    }
    TS50::kxITutorialManager* CreateTutorialManager() override { return new TTutorial(log); }
    TS50::kxIInventory* CreateInventory(TS50::kxIHUD*) override { return new TInventory(log); }
    // The result is always true.
    bool CollectOrHint(TS50::kxIEntity* entity, TS50::kxIFindList*) override
    {
        log.push_back("collect " + Name(entity));
        return true;
    }
    void CloseHintDialogue() override { log.push_back("close hint dialogue"); }
    // This is an exact, case-sensitive comparison with the names a test put in conversations. An
    // empty list makes every id unknown.
    bool ConversationExists(const TS50::TString& id) override
    {
        for (const std::string& known : conversations)
            if (known == id.CStr())
                return true;
        return false;
    }
    void OpenConversation(const TS50::TString& id) override
    {
        log.push_back("conversation " + std::string(id.CStr()));
    }

    static std::string Name(const TS50::kxIEntity* entity)
    {
        return TS50::GetEntityName(entity).CStr();
    }

    Log log;
    std::vector<std::string> conversations;
};

// A level of scenes built from names: each entity gets its name, a rectangle sprite in the
// scene, and its components initialised.
class ManagerTest : public FactoryTest
{
protected:
    // FactoryTest has already installed the factories, which AddEntity needs. The services go in
    // next, before any manager is made.
    void SetUp() override
    {
        FactoryTest::SetUp();
        TS50::SetPlayServices(&services);
    }
    // The manager goes first because it holds the cursor and the services' objects, which log into
    // services.log. The play services and the factories are unhooked only after that.
    void TearDown() override
    {
        manager.reset();
        TS50::SetPlayServices(nullptr);
        FactoryTest::TearDown();
    }

    // Each call replaces any previous manager and its scenes. The default level path makes
    // conversation ids start from "hall", and act 1 adds no ACT prefix.
    void MakeManager(int act = 1, TS50::kxIHUD* hud = nullptr,
                     TS50::kxCAttributeSet* settings = nullptr,
                     const char* level = "levels/hall.txt")
    {
        manager = std::make_unique<TS50::kxCEntityManager>(level, hud, settings, &cursor, act);
    }

    // Appends an entity of that name to the scene, a width x height rectangle centred at x, y.
    TS50::kxIEntity* Add(int scene, const char* name, int x = 100, int y = 100, int width = 40,
                         int height = 40)
    {
        manager->AddEntity(name, scene, 0);
        TS50::kxIEntity* entity = manager->GetScenes().back()->entities.back();
        TS50::kxCAttributeComponent* attributes = nullptr;
        // The name attribute set here is what name matching, the tutorial line and the log lines
        // read. unLinked and remain start false.
        if (TS50::GetComponent(entity, attributes))
        {
            attributes->AddStringAttribute("name", name, true);
            attributes->AddBoolAttribute("unLinked", false);
            attributes->AddBoolAttribute("remain", false);
        }
        TS50::kxCSpriteComponent* sprite = nullptr;
        if (TS50::GetComponent(entity, sprite))
        {
            // The component's sprite is replaced by a rectangle, and the position is set on both
            // the component and the sprite so the hit test and the manager agree.
            sprite->sprite = std::make_shared<TRectSprite>(width, height);
            sprite->position = {x, y};
            sprite->sprite->SetPosition({x, y});
        }
        // Components are initialised only after the name and sprite are in place, so
        // initialisation sees both.
        TS50::kxIEntity::FncComponentInit init;
        entity->ForEachComponent(init);
        return entity;
    }

    // Returns null for an entity without a sprite component. The cast holds only for sprites that
    // Add installed.
    static TRectSprite* Sprite(TS50::kxIEntity* entity)
    {
        TS50::kxCSpriteComponent* sprite = nullptr;
        if (!TS50::GetComponent(entity, sprite))
            return nullptr;
        return static_cast<TRectSprite*>(sprite->sprite.get());
    }

    TRecordingServices services;
    // services is declared above cursor, so its log exists before the cursor binds to it.
    gametest::RecordingCursors cursor{services.log};
    std::unique_ptr<TS50::kxCEntityManager> manager;
};

} // namespace entitiestest
