#pragma once

// The level's hints: a ring of particles on one thing of the current scene that is still to be
// done (an item to find or a difference to spot), with the view reset to the whole background.
// When the scene has nothing left to do, the ring marks the opener of a close-up that has:
// one with a listed item first.
// Every candidate of a scene is pointed at once, in random order, before any is pointed at
// again. The player's "hints" value counts the hints taken.

#include "game/entities/kxIHintManager.h"

#include <memory>
#include <vector>

namespace TS50
{

class kxCEntityManager;
struct EntityScene;
class kxIEntity;
class kxIParticleSprite;

class kxCHOGHintManager : public kxIHintManager
{
public:
    static constexpr const char* kRingScript = "particles/hint_ring.lua";
    static constexpr int kRingLayer = 4;
    static constexpr const char* kHintCountKey = "hints";

    // The ring is made once here and stays out of the scene until a hint shows it.
    explicit kxCHOGHintManager(kxCEntityManager* owner);
    ~kxCHOGHintManager() override;
    kxCHOGHintManager(const kxCHOGHintManager&) = delete;
    kxCHOGHintManager& operator=(const kxCHOGHintManager&) = delete;

    // Shows the ring at a random candidate of the current scene that no hint pointed at since
    // the list was last cleared; false, changing nothing, when the scene has none left.
    bool ShowHint() override;
    bool IsRingFinished() override;
    void RemoveRing() override;

    kxCEntityManager* GetOwner() const { return mOwner; }
    const std::shared_ptr<kxIParticleSprite>& GetRing() const { return mRing; }
    const std::vector<kxIEntity*>& GetHinted() const { return mHinted; }
    // What the last hint marked: an item or a close-up's opener; null before the first.
    kxIEntity* GetMarked() const { return mMarked; }

private:
    // The first entity of candidates that is a candidate for the act and not hinted yet; it
    // joins the hinted list. Null when there is none.
    kxIEntity* TakeCandidate(const std::vector<kxIEntity*>& candidates, int act);
    void CountHint();
    // An opener in the scene, in the act, of a close-up that still has a candidate (a listed
    // one when listedOnly).
    kxIEntity* FindCloseUpOpener(const EntityScene& scene, int act, bool listedOnly) const;

    std::shared_ptr<kxIParticleSprite> mRing;
    kxCEntityManager* mOwner;
    std::vector<kxIEntity*> mHinted;
    kxIEntity* mMarked = nullptr;
};

// An uncollected findable item or an unspotted difference of the act; never a bonus item.
bool IsHintCandidate(kxIEntity* entity, int act);

} // namespace TS50
