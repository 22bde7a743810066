#pragma once

// The game's component and entity factories installed for a test.

#include "tests/core/render/TextureTestSupport.h"
#include "tests/game/framework/FrameworkTestSupport.h"

#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCHOGComponentFactory.h"
#include "game/entities/kxCHOGEntity.h"
#include "game/entities/kxCHOGEntityFactory.h"
#include "game/entities/kxIEntity.h"

#include <gtest/gtest.h>

#include <memory>

namespace entitiestest
{

// Installs gComponentFactory and gEntityFactory (registration lines go to standard error) and
// removes them again, around the set-up of Base (a plain test, or one with a scratch folder).
template <class Base> class FactoryTestOn : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        testing::internal::CaptureStderr();
        mComponents.RegisterComponents();
        testing::internal::GetCapturedStderr();
        TS50::gComponentFactory = &mComponents;
        TS50::gEntityFactory = &mEntities;
    }
    void TearDown() override
    {
        TS50::gComponentFactory = nullptr;
        TS50::gEntityFactory = nullptr;
        Base::TearDown();
    }

    // An entity of the name's kind with its "name" attribute set, then initialised.
    static std::unique_ptr<TS50::kxIEntity> MakeEntity(const char* name)
    {
        std::unique_ptr<TS50::kxIEntity> entity(TS50::gEntityFactory->CreateEntity(name));
        TS50::kxCAttributeComponent* attributes = nullptr;
        if (TS50::GetComponent(entity.get(), attributes))
            attributes->AddStringAttribute("name", name, true);
        TS50::kxIEntity::FncComponentInit init;
        entity->ForEachComponent(init);
        return entity;
    }

    TS50::kxCHOGComponentFactory mComponents;
    TS50::kxCHOGEntityFactory mEntities;
};

class FactoryTest : public FactoryTestOn<testing::Test>
{
};

// Textures on the fake texture device and a scratch folder, made and removed around the test.
class ScratchTextureTest : public TS50::FakeTextureTest, public gametest::ScratchGameFolder
{
protected:
    void SetUp() override
    {
        FakeTextureTest::SetUp();
        Make();
    }
    void TearDown() override
    {
        Remove();
        FakeTextureTest::TearDown();
    }
};

} // namespace entitiestest
