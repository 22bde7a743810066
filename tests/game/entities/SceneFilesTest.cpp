// Animations and particle scripts found next to a scene by the entity's name.

#include "tests/game/entities/EntitiesTestSupport.h"
#include "tests/game/framework/FrameworkTestSupport.h"

#include "game/entities/kxCAnimatingSpriteComponent.h"
#include "game/entities/kxCParticleComponent.h"

using namespace TS50;

namespace
{

// The factories over a game folder holding two animation files and one particle script under
// scenes/hall/.
class SceneFiles : public entitiestest::FactoryTestOn<gametest::GameFolderTest>
{
protected:
    void SetUp() override
    {
        FactoryTestOn::SetUp();
        // The files hold placeholder content. Index runs after writing, so the lookups see them.
        for (const char* file :
             {"scenes/hall/old_lamp.xml", "scenes/hall/bird.xml", "scenes/hall/smoke.lua"})
            Write(std::string("assets/") + file, "x");
        Index();
    }

    // Creates an entity through the global factory by name and stores that name as its "name"
    // attribute, which the lookups read.
    static std::unique_ptr<kxIEntity> Named(const char* name)
    {
        std::unique_ptr<kxIEntity> entity(gEntityFactory->CreateEntity(name));
        kxCAttributeComponent* attributes = nullptr;
        EXPECT_TRUE(GetComponent(entity.get(), attributes));
        attributes->AddStringAttribute("name", name, true);
        return entity;
    }
};

TEST_F(SceneFiles, AnimationsAreFoundByNameThenByLastPart)
{
    const struct
    {
        const char* name;
        const char* file; // null: nothing attached
        bool active;
    } cases[] = {
        {"REQ-old lamp", "scenes/hall/old_lamp.xml", false}, // blanks become underscores
        {"REQ-gold-bird", "scenes/hall/bird.xml", false},    // the last part of the name
        {"ANM-bird", "scenes/hall/bird.xml", true},          // the kind's own component
        {"REQ-cup", nullptr, false},
    };
    for (const auto& c : cases)
    {
        auto entity = Named(c.name);
        AttachAnimationIfPresent("scenes/hall/", entity.get());
        kxCAnimatingSpriteComponent* animation = nullptr;
        // Compares whether a component is present with whether a file is expected, so a row with a
        // null file passes only when nothing was attached.
        ASSERT_EQ(GetComponent(entity.get(), animation), c.file != nullptr) << c.name;
        if (!c.file)
            continue;
        EXPECT_STREQ(animation->animationFile.CStr(), c.file) << c.name;
        EXPECT_EQ(animation->active, c.active) << c.name;
    }
    // Blanks in the folder are replaced too: "a b/" becomes "a_b/".
    EXPECT_STREQ(MakeAnimationFileName("old lamp", "a b/").CStr(), "a_b/old_lamp.xml");
}

TEST_F(SceneFiles, ParticleScriptsAreFoundByName)
{
    auto smoke = Named("REQ-smoke");
    // This takes the entity first and the folder second, the reverse of AttachAnimationIfPresent.
    AttachParticleIfPresent(smoke.get(), "scenes/hall/");
    kxCParticleComponent* particle = nullptr;
    ASSERT_TRUE(GetComponent(smoke.get(), particle));
    EXPECT_STREQ(particle->scriptFile.CStr(), "scenes/hall/smoke.lua");
    EXPECT_FALSE(particle->active) << "active only once its Init made the effect";

    // A PAR- entity's particle component is active as soon as it is attached.
    auto own = Named("PAR-smoke");
    AttachParticleIfPresent(own.get(), "scenes/hall/");
    ASSERT_TRUE(GetComponent(own.get(), particle));
    EXPECT_TRUE(particle->active);

    // No smoke-like file exists for "fire", so no particle component is added.
    auto none = Named("REQ-fire");
    AttachParticleIfPresent(none.get(), "scenes/hall/");
    EXPECT_FALSE(GetComponent(none.get(), particle));
}

} // namespace
