/*
 * Keeps an entity's text and flag attributes in two ordered maps, plus a third map of save flags
 * that Save consults. Texts and flags share that third map, so a text key and a flag key with the
 * same name share one save flag. The Add methods insert only new keys and record a save flag only
 * for a new value; the Set methods change only existing keys. Save writes each section followed by
 * its end marker, and Load reads them back through ReadPairs.
 */
#include "game/entities/kxCAttributeComponent.h"

#include "game/entities/SaveLines.h"
#include "game/entities/kxIEntity.h"

namespace TS50
{

namespace
{

// End markers of the two sections; a key spelled like a marker ends its section when the text is
// read back.
const char kStringsEnd[] = "strEnd";
const char kFlagsEnd[] = "boolEnd";

// Reads key and value lines up to a line equal to end; false when the text ends first.
template <class Add> bool ReadPairs(TString& text, const char* end, Add add)
{
    TString key;
    TString value;
    while (TakeLine(text, key))
    {
        if (key == end)
            return true;
        // A key line with no value line after it makes the read fail.
        if (!TakeLine(text, value))
            return false;
        // Each pair is added as soon as it is read, so pairs before a failure are kept.
        add(key, value);
    }
    return false;
}

} // namespace

void kxCAttributeComponent::AddStringAttribute(const std::string& key, const TString& value,
                                               bool save)
{
    // emplace's second is true only for a new key, so a later add never changes a value; a save
    // flag that already exists also stays as it is.
    if (mTexts.emplace(key, value).second)
        mSaveFlags.emplace(key, save);
}

const TString& kxCAttributeComponent::GetStringAttribute(const std::string& key) const
{
    // A static empty text can be returned by reference for a missing key without creating one.
    static const TString kNone;
    const auto found = mTexts.find(key);
    return found == mTexts.end() ? kNone : found->second;
}

void kxCAttributeComponent::SetName(const TString& value)
{
    const auto found = mTexts.find("name");
    if (found != mTexts.end())
        found->second = value;
}

void kxCAttributeComponent::AddBoolAttribute(const std::string& key, bool value)
{
    // A new flag is marked saved, unless the key already has a save flag, for example from a text
    // of the same name.
    if (mFlags.emplace(key, value).second)
        mSaveFlags.emplace(key, true);
}

bool kxCAttributeComponent::GetBoolAttribute(const std::string& key) const
{
    const auto found = mFlags.find(key);
    return found != mFlags.end() && found->second;
}

void kxCAttributeComponent::SetBoolAttribute(const std::string& key, bool value)
{
    const auto found = mFlags.find(key);
    if (found != mFlags.end())
        found->second = value;
}

bool kxCAttributeComponent::IsSaved(const std::string& key) const
{
    const auto found = mSaveFlags.find(key);
    // Keys with no save flag are saved.
    return found == mSaveFlags.end() || found->second;
}

void kxCAttributeComponent::Save(TString& text)
{
    for (const auto& [key, value] : mTexts)
        if (IsSaved(key))
            text += TString(key.c_str()) + "\n" + value + "\n";
    text += TString(kStringsEnd) + "\n";
    for (const auto& [key, value] : mFlags)
        if (IsSaved(key))
            text += TString(key.c_str()) + (value ? "\n1\n" : "\n0\n");
    text += TString(kFlagsEnd) + "\n";
}

bool kxCAttributeComponent::Load(TString& text)
{
    // The && means the flag section is read only after the text section ended at its marker.
    const bool whole = ReadPairs(text, kStringsEnd,
                                 [this](const TString& key, const TString& value)
                                 { AddStringAttribute(key.CStr(), value, true); }) &&
                       ReadPairs(text, kFlagsEnd,
                                 [this](const TString& key, const TString& value)
                                 { AddBoolAttribute(key.CStr(), value == "1"); });
    if (!whole)
        LogBadSaveLines("kxCAttributeComponent", "ends before \"strEnd\" or \"boolEnd\"");
    return whole;
}

kxIComponent* kxCAttributeComponent::Clone(kxIEntity* newOwner)
{
    auto* clone = new kxCAttributeComponent(newOwner);
    // mSaveFlags is not copied, so IsSaved finds no entry in the clone and answers true for every
    // key.
    clone->mTexts = mTexts;
    clone->mFlags = mFlags;
    return clone;
}

TString GetEntityName(const kxIEntity* entity)
{
    kxCAttributeComponent* attributes = nullptr;
    if (!GetComponent(entity, attributes))
        return TString();
    return attributes->GetStringAttribute("name");
}

} // namespace TS50
