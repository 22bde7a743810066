#pragma once

// One entity in the level save text: per component in type-id order a line with the type id
// in unsigned decimal, then the component's own lines; after the last component "*ENT*". The
// inventory's saved items use the same blocks.

#include "core/platform/TString.h"

#include <vector>

namespace TS50
{

class kxIEntity;

// Appends the entity's block to text.
void SaveEntity(const kxIEntity* entity, TString& text);
// SaveEntity for each entity in order.
void SaveEntityList(const std::vector<kxIEntity*>& entities, TString& text);

// How reading one block went.
enum class EntityBlockResult
{
    kRead,        // every component of the block was read
    kUnknownType, // a type id nobody registered: the components before it were read, the rest
                  // of the block was skipped
    kCut,         // the text ends before "*ENT*", or a component's lines are cut or damaged
};

// Reads the block that starts at position (a byte offset) in text into entity and moves position
// past its
// "*ENT*" line. The text is not changed, so reading a whole save takes one pass over it. On
// kCut position is left at the block; the components read so far stay with the entity.
EntityBlockResult ReadEntityComponents(const TString& text, int& position, kxIEntity* entity);
// The same for the block at the front of text, which is taken off it (when it is complete).
EntityBlockResult ReadEntityComponents(TString& text, kxIEntity* entity);

// A new entity from the entity factory holding a clone of each component; null without a
// factory.
kxIEntity* CloneEntity(const kxIEntity* entity);

} // namespace TS50
