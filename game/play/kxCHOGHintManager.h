#pragma once

// The level's hints. For now the least form: there is no hint ring, so no hint is shown.

#include "game/entities/kxIHintManager.h"

namespace TS50
{

class kxCEntityManager;

class kxCHOGHintManager : public kxIHintManager
{
public:
    explicit kxCHOGHintManager(kxCEntityManager* owner) : mOwner(owner) {}

    kxCEntityManager* GetOwner() const { return mOwner; }

private:
    kxCEntityManager* mOwner;
};

} // namespace TS50
