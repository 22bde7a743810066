/*
 * Writes entities as text blocks and reads them back. Each block holds every component's save
 * lines followed by the "*ENT*\n" marker. A read finds the next marker from a position, then reads
 * the block one component at a time: a type id line first, then the component's own Load. Only a
 * result other than kCut moves the position past the marker.
 */
#include "game/entities/EntityBlocks.h"

#include "game/entities/SaveLines.h"
#include "game/entities/kxIComponentFactory.h"
#include "game/entities/kxIEntity.h"
#include "game/entities/kxIEntityFactory.h"

#include "core/platform/Log.h"

#include <cstdint>
#include <string_view>

namespace TS50
{

namespace
{

constexpr std::string_view kEntityEnd = "*ENT*\n";

// Reads the components of one block (without its end marker) into entity.
EntityBlockResult ReadBlock(TString block, kxIEntity* entity)
{
    // After each component loads, the loop reads block again from its front, so the next type id
    // is whatever Load left there. A lone trailing newline ends the block like an empty one.
    while (block.IsNotEmpty() && !(block == "\n"))
    {
        const std::string_view rest(block.CStr(), static_cast<size_t>(block.ByteLength()));
        const size_t lineEnd = rest.find('\n');
        if (lineEnd == std::string_view::npos)
        {
            DebugLog("Saved entity: a type id line is cut short\n");
            return EntityBlockResult::kCut;
        }
        unsigned typeId = 0;
        const bool isNumber = ParseUnsigned(rest.substr(0, lineEnd), typeId);
        // The id line is taken off block before the number check.
        block = TString(rest.data() + lineEnd + 1, static_cast<int>(rest.size() - lineEnd - 1));
        if (!isNumber)
        {
            DebugLog("Saved entity: a component type id is not a number\n");
            return EntityBlockResult::kCut;
        }
        kxIComponent* component =
            gComponentFactory ? gComponentFactory->CreateComponent(entity, typeId) : nullptr;
        if (!component)
        {
            // Its lines cannot be told apart from the next component's: the rest of the block
            // goes unread.
            DebugLog(TString::Format(
                "Saved entity: unknown component type %u, the rest of its block is skipped\n",
                typeId));
            return EntityBlockResult::kUnknownType;
        }
        // A type id already in the entity is refused, and the new component is deleted because the
        // entity did not take it.
        if (!entity->InsertComponent(typeId, component))
        {
            delete component;
            DebugLog(TString::Format("Saved entity: component type %u is saved twice\n", typeId));
            return EntityBlockResult::kCut;
        }
        if (!component->Load(block))
            return EntityBlockResult::kCut;
    }
    return EntityBlockResult::kRead;
}

} // namespace

void SaveEntity(const kxIEntity* entity, TString& text)
{
    kxIEntity::FncComponentSave save(text);
    entity->ForEachComponent(save);
    text += "*ENT*\n";
}

void SaveEntityList(const std::vector<kxIEntity*>& entities, TString& text)
{
    for (const kxIEntity* entity : entities)
        SaveEntity(entity, text);
}

EntityBlockResult ReadEntityComponents(const TString& text, int& position, kxIEntity* entity)
{
    const std::string_view all(text.CStr(), static_cast<size_t>(text.ByteLength()));
    const size_t start = static_cast<size_t>(position);
    // A position past the end of the text gives kCut instead of reading out of range.
    if (start > all.size())
        return EntityBlockResult::kCut;
    // For "5\n...*ENT*\n" read from 0, end is the marker's offset and the block is everything
    // before it.
    const size_t end = all.find(kEntityEnd, start);
    if (end == std::string_view::npos)
    {
        DebugLog("Saved entity: the text ends before \"*ENT*\"\n");
        return EntityBlockResult::kCut;
    }
    const EntityBlockResult result =
        ReadBlock(TString(all.data() + start, static_cast<int>(end - start)), entity);
    // kUnknownType still moves past the marker, so the caller can go on to the next entity. A kCut
    // leaves the position where it was.
    if (result != EntityBlockResult::kCut)
        position = static_cast<int>(end + kEntityEnd.size());
    return result;
}

EntityBlockResult ReadEntityComponents(TString& text, kxIEntity* entity)
{
    int position = 0;
    const EntityBlockResult result = ReadEntityComponents(text, position, entity);
    if (result != EntityBlockResult::kCut)
    {
        // The text is cut to what follows the marker, so a further call reads the next block.
        const TString rest(text.CStr() + position, text.ByteLength() - position);
        text = rest;
    }
    return result;
}

kxIEntity* CloneEntity(const kxIEntity* entity)
{
    // A missing factory or a null entity gives null.
    if (!gEntityFactory || !entity)
        return nullptr;
    kxIEntity* copy = gEntityFactory->CreateEntity();
    if (!copy)
        return nullptr;
    kxIEntity::FncComponentClone clone(copy);
    entity->ForEachComponent(clone);
    return copy;
}

} // namespace TS50
