#pragma once

// A component: one piece of what an entity holds or does. The entity owns its components and
// keys them by type id; everything that drives them (the frame, set-up, save, load, clone) calls
// the virtual operations below.

#include "game/entities/TypeIdentity.h"

#include "core/platform/TString.h"

#include <string>

namespace TS50
{

class kxCAttributeSet;
class kxIEntity;

class kxIComponent
{
public:
    explicit kxIComponent(kxIEntity* owner) : mOwner(owner) {}
    kxIComponent(const kxIComponent&) = delete;
    kxIComponent& operator=(const kxIComponent&) = delete;

    // One frame's step, given the milliseconds since the previous frame.
    virtual void Update(int /*ms*/) {}
    virtual ~kxIComponent() = default;
    // Set-up from the level's settings when a level starts fresh.
    virtual void InitLua(kxCAttributeSet* /*levelSettings*/) {}
    // Set-up once the entity has its attributes, folder and image.
    virtual void Init() {}
    // Appends the component's own lines to the level save text.
    virtual void Save(TString& /*text*/) {}
    // Takes the lines Save wrote off the front of text. False, with a log line, when the text
    // ends before them or holds something else; what was read so far is kept.
    virtual bool Load(TString& /*text*/) { return true; }
    // Runs once every entity of a restored level has been read back.
    virtual void PostLoad() {}
    // A new component of the same class bound to newOwner, with the fields that travel copied.
    virtual kxIComponent* Clone(kxIEntity* newOwner) = 0;
    virtual unsigned GetTypeId() const = 0;
    virtual std::string GetTypeName() const = 0;

    kxIEntity* GetOwner() const { return mOwner; }

private:
    kxIEntity* mOwner;
};

} // namespace TS50

// What every concrete component class declares: its name and id, its creator (what the
// component factory registers) and the two virtual answers.
#define KX_COMPONENT_TYPE(Class)                                                                   \
public:                                                                                            \
    KX_TYPE_IDENTITY(Class)                                                                        \
    static ::TS50::kxIComponent* Create(::TS50::kxIEntity* owner)                                  \
    {                                                                                              \
        return new Class(owner);                                                                   \
    }                                                                                              \
    unsigned GetTypeId() const override                                                            \
    {                                                                                              \
        return StaticTypeId();                                                                     \
    }                                                                                              \
    std::string GetTypeName() const override                                                       \
    {                                                                                              \
        return StaticTypeName();                                                                   \
    }
