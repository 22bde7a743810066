#pragma once

// What happens to an entity the player clicks in the scene: a findable entity is collected (at
// once, or once its collect animation has played), leaves the scene unless it is marked to
// remain, is struck off the find list, runs the game's collection actions, opens its web link
// and may start its story panel or conversation. A non-findable entity with a hint shows it.

#include "core/platform/TString.h"

namespace TS50
{

class kxIEntity;
class kxIFindList;

// What one pass of FinishEntityAnimation over a scene reports back.
struct CollectPassState
{
    // Something was collected in this pass.
    bool collected = false;
    // The find list to strike items off; null skips the strike-off.
    kxIFindList* list = nullptr;
};

// True when the entity is findable (collected now, or when its animation ends).
bool CollectOrHint(kxIEntity* entity, kxIFindList* list);
// True when the entity has a collect animation, which is then playing.
bool PlayCollectAnimation(kxIEntity* entity);
// The collection proper.
void CollectEntity(kxIEntity* entity, kxIFindList* list);
// Collects an entity whose started collect animation has stopped playing.
void FinishEntityAnimation(CollectPassState& state, kxIEntity* entity);

// The story panel "story-<name>", else the conversation "chat-<name>", of the entity.
void ShowStoryOrChat(kxIEntity* entity);
// Opens the story panel of name; false when the string table has no story for it.
bool ShowStory(const TString& name);
// Opens the conversation "chat-<name>" when there is one.
void OpenChat(const TString& name);
// "inventoryIcons/<name>B.png" with every blank an underscore: the story panel's picture.
TString StoryPictureFor(const TString& name);

} // namespace TS50
