#pragma once

// The entity's named values: texts (its "name", "folder", display name "lzdName") and flags
// ("picked", "unLinked", "remain"). Each key can be kept out of the save; a key without a
// save flag is saved.

#include "game/entities/kxIComponent.h"

#include <map>
#include <string>

namespace TS50
{

class kxCAttributeComponent : public kxIComponent
{
    KX_COMPONENT_TYPE(kxCAttributeComponent)

public:
    using kxIComponent::kxIComponent;

    // Stores value unless the key holds a text already; a save flag recorded before stays.
    void AddStringAttribute(const std::string& key, const TString& value, bool save);
    // The stored text, or an empty text for a missing key (which is not created).
    const TString& GetStringAttribute(const std::string& key) const;
    // Replaces "name" when the entity has one.
    void SetName(const TString& value);
    bool HasDisplayName() const { return mTexts.count("lzdName") != 0; }

    // Stores value unless the key holds a flag already; the key is saved unless a save flag
    // recorded before says otherwise.
    void AddBoolAttribute(const std::string& key, bool value);
    // The stored flag; false for a missing key.
    bool GetBoolAttribute(const std::string& key) const;
    // Replaces an existing flag; a missing key is not added.
    void SetBoolAttribute(const std::string& key, bool value);
    bool HasBoolAttribute(const std::string& key) const { return mFlags.count(key) != 0; }

    // The saved texts as key and value lines, "strEnd", the saved flags as key and "1"/"0"
    // lines, "boolEnd"; keys in byte order.
    void Save(TString& text) override;
    // Reads what Save wrote; every attribute read is saved again.
    bool Load(TString& text) override;
    // Copies texts and flags; every attribute of the clone is saved.
    kxIComponent* Clone(kxIEntity* newOwner) override;

private:
    bool IsSaved(const std::string& key) const;

    std::map<std::string, TString> mTexts;
    std::map<std::string, bool> mFlags;
    std::map<std::string, bool> mSaveFlags;
};

// The entity's "name" attribute; empty when it has no attribute component.
TString GetEntityName(const kxIEntity* entity);

} // namespace TS50
