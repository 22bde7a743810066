// The level save text: the act, the level variables ended by "nextLevEnd", then one entity
// block per entity, scene after scene. The scenes are not written: the reader starts a new
// scene at each entity named "Background" after the first entity.
//
// The readers move a byte position through the text and take what they read off its front
// once at the end: a large level then reads in one pass.

#include "game/entities/kxCEntityManager.h"

#include "game/entities/EntityBlocks.h"
#include "game/entities/EntityScene.h"
#include "game/entities/SaveLines.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/entities/kxIEntityFactory.h"

#include "core/platform/Log.h"

#include <string_view>

namespace TS50
{

namespace
{

std::string_view Bytes(const TString& text)
{
    return {text.CStr(), static_cast<size_t>(text.ByteLength())};
}

// The line at position (without its "\n"); false when the text ends before a "\n".
bool NextLine(const TString& text, int& position, std::string_view& line)
{
    const std::string_view all = Bytes(text);
    const size_t start = static_cast<size_t>(position);
    const size_t end = all.find('\n', start);
    if (end == std::string_view::npos)
        return false;
    line = all.substr(start, end - start);
    position = static_cast<int>(end + 1);
    return true;
}

TString ToTString(std::string_view bytes)
{
    return TString(bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace

void kxCEntityManager::Save(TString& text)
{
    text += TString::Format("%u\n", static_cast<unsigned>(mAct));
    SaveLevelVariables(text);
    for (const std::unique_ptr<EntityScene>& scene : mScenes)
        SaveEntityList(scene->entities, text);
}

void kxCEntityManager::SaveLevelVariables(TString& text) const
{
    for (const auto& [key, value] : mLevelVariables)
    {
        text += key + "\n";
        text += value + "\n";
    }
    text += "nextLevEnd\n";
}

bool kxCEntityManager::Load(TString& text)
{
    if (text.IsEmpty())
        return true;
    const int act = mAct;
    const bool playPreConversation = mPlayPreConversation;
    const bool redoActSelection = mRedoActSelection;
    int position = 0;
    const bool read = LoadActNumber(text, position) && LoadLevelVariables(text, position) &&
                      LoadEntities(text, position);
    if (!read)
    {
        // Half a level is worse than none: the level window builds it afresh.
        DebugLog("Level save text: damaged or cut short; the level starts afresh\n");
        DeleteScenes();
        mLevelVariables.clear();
        mAct = act;
        mPlayPreConversation = playPreConversation;
        mRedoActSelection = redoActSelection;
        text = TString();
        return false;
    }
    text = ToTString(Bytes(text).substr(static_cast<size_t>(position)));
    return true;
}

bool kxCEntityManager::LoadActNumber(const TString& text, int& position)
{
    if (position >= text.ByteLength())
        return true;
    std::string_view line;
    unsigned saved = 0;
    if (!NextLine(text, position, line) || !ParseUnsigned(line, saved))
    {
        DebugLog("Level save text: the act line is missing or not a number\n");
        return false;
    }
    const unsigned current = static_cast<unsigned>(mAct);
    if (saved >= current)
    {
        mAct = static_cast<int>(saved);
        mPlayPreConversation = false;
    }
    else if (current == 1)
    {
        mAct = static_cast<int>(saved);
        mPlayPreConversation = true;
    }
    else
    {
        mRedoActSelection = true;
    }
    return true;
}

bool kxCEntityManager::LoadLevelVariables(const TString& text, int& position)
{
    for (;;)
    {
        std::string_view key;
        if (!NextLine(text, position, key))
        {
            DebugLog("Level save text: the level variables end without \"nextLevEnd\"\n");
            return false;
        }
        if (key == kNextLevelEnd)
            return true;
        std::string_view value;
        if (!NextLine(text, position, value))
        {
            DebugLog("Level save text: a level variable has no value line\n");
            return false;
        }
        mLevelVariables.emplace(ToTString(key), ToTString(value));
    }
}

bool kxCEntityManager::LoadEntities(const TString& text, int& position)
{
    if (!gEntityFactory)
    {
        DebugLog("Level save text: no entity factory to read entities with\n");
        return position >= text.ByteLength();
    }
    int backgrounds = 0;
    while (position < text.ByteLength())
    {
        kxIEntity* entity = gEntityFactory->CreateEntity();
        if (!entity)
            return false;
        if (ReadEntityComponents(text, position, entity) == EntityBlockResult::kCut)
        {
            delete entity;
            return false;
        }
        if (!entity->GetComponent(kxCAttributeComponent::StaticTypeId()))
        {
            DebugLog("Level save text: an entity without attributes is dropped\n");
            delete entity;
            continue;
        }
        if (mScenes.empty())
            mScenes.push_back(std::make_unique<EntityScene>(0));
        else if (GetEntityName(entity) == kBackgroundName)
            mScenes.push_back(std::make_unique<EntityScene>(++backgrounds));
        mScenes.back()->entities.push_back(entity);
    }
    return true;
}

} // namespace TS50
