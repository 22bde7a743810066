// The entity and its components: order of the per-component operations, ownership, typed
// lookups and cloning.

#include "tests/game/entities/EntitiesTestSupport.h"

#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxCInventoryComponent.h"
#include "game/entities/kxCSpriteComponent.h"

#include <string>
#include <vector>

using namespace TS50;

namespace
{

// Records each operation as "<id>:<operation>" and counts deletions.
std::vector<std::string> gCalls;
// Counts live TProbe instances: each constructor raises it and each destructor lowers it. It is
// never reset, so TearDown can check that entities delete every component they own.
int gAlive = 0;

// Yields a distinct component type for each template argument, so probes 10, 20 and 30 can be told
// apart in gCalls and looked up by their own ids.
template <unsigned Id> class TProbe : public kxIComponent
{
public:
    static unsigned StaticTypeId() { return Id; }
    static kxIComponent* Create(kxIEntity* owner) { return new TProbe(owner); }

    explicit TProbe(kxIEntity* owner) : kxIComponent(owner) { ++gAlive; }
    ~TProbe() override { --gAlive; }

    void Update(int ms) override { Note("update" + std::to_string(ms)); }
    void InitLua(kxCAttributeSet*) override { Note("initlua"); }
    void Init() override { Note("init"); }
    // Save appends only the component's body line; the type id line that precedes it in the saved
    // text comes from the save visitor, not from the component.
    void Save(TString& text) override { text += "line\n"; }
    void PostLoad() override { Note("postload"); }
    // A clone is a fresh probe for the new owner, so it raises gAlive like any other creation.
    kxIComponent* Clone(kxIEntity* newOwner) override { return new TProbe(newOwner); }
    unsigned GetTypeId() const override { return Id; }
    std::string GetTypeName() const override { return "probe"; }

private:
    void Note(const std::string& what) { gCalls.push_back(std::to_string(Id) + ":" + what); }
};

class TProbeFactory : public kxIComponentFactory
{
public:
    void RegisterComponents() override
    {
        // Ids are registered out of numeric order, so the tests show that visiting order comes
        // from the id rather than from registration or insertion order.
        Register(30, TProbe<30>::Create);
        Register(10, TProbe<10>::Create);
        Register(20, TProbe<20>::Create);
        // A second creator for an id keeps the first.
        EXPECT_FALSE(Register(10, TProbe<20>::Create));
    }
};

class EntityModel : public testing::Test
{
protected:
    // gCalls is global and outlives each test, so it is cleared first. The two factories are then
    // published through the globals that the entity code and the clone test reach them by.
    void SetUp() override
    {
        gCalls.clear();
        mFactory.RegisterComponents();
        gComponentFactory = &mFactory;
        gEntityFactory = &mEntities;
    }
    void TearDown() override
    {
        gComponentFactory = nullptr;
        gEntityFactory = nullptr;
        // This runs after the test body, so the test's local entities are already destroyed. A
        // leak in one test also fails every later one, because gAlive carries over.
        EXPECT_EQ(gAlive, 0) << "every component is deleted with its entity";
    }

    TProbeFactory mFactory;
    kxCHOGEntityFactory mEntities;
};

TEST_F(EntityModel, OperationsRunInTypeIdOrderWhateverTheInsertionOrder)
{
    kxCHOGEntity entity;
    // Insertion order 30, 10, 20 differs from both registration order and numeric order.
    for (unsigned id : {30u, 10u, 20u})
        ASSERT_NE(entity.AddComponent(id), nullptr);

    kxIEntity::FncComponentInit init;
    kxIEntity::FncComponentUpdate update(16);
    kxIEntity::FncComponentInitLua initLua(nullptr);
    kxIEntity::FncComponentPostLoad postLoad;
    // Each functor visits all components before the next one starts, which gives the grouped order
    // expected below: one group per operation, ids ascending within it.
    for (kxIEntity::FncForEachComponent* fn :
         std::initializer_list<kxIEntity::FncForEachComponent*>{&init, &update, &initLua,
                                                                &postLoad})
        entity.ForEachComponent(*fn);
    const std::vector<std::string> expected = {
        "10:init",    "20:init",    "30:init",    "10:update16", "20:update16", "30:update16",
        "10:initlua", "20:initlua", "30:initlua", "10:postload", "20:postload", "30:postload"};
    EXPECT_EQ(gCalls, expected);

    // FncComponentSave appends to the existing text rather than replacing it. For each component
    // it writes the type id on its own line and then the component's own text.
    TString text = "head\n";
    kxIEntity::FncComponentSave save(text);
    entity.ForEachComponent(save);
    EXPECT_STREQ(text.CStr(), "head\n10\nline\n20\nline\n30\nline\n");
}

TEST_F(EntityModel, EmptyEntityVisitsNothingAndSavesNoLines)
{
    kxCHOGEntity entity;
    kxIEntity::FncComponentInit init;
    entity.ForEachComponent(init);
    TString text;
    kxIEntity::FncComponentSave save(text);
    entity.ForEachComponent(save);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_TRUE(text.IsEmpty());
    // A type id that is registered but not held gives null rather than creating the component.
    EXPECT_EQ(entity.GetComponent(10), nullptr);
}

TEST_F(EntityModel, AddingAHeldTypeReturnsTheHeldComponentAndMakesNone)
{
    kxCHOGEntity entity;
    kxIComponent* first = entity.AddComponent(10);
    // Adding a held id returns the held pointer and creates nothing, so gAlive stays at 1.
    EXPECT_EQ(entity.AddComponent(10), first);
    EXPECT_EQ(gAlive, 1);
    // An id nobody registered stores nothing.
    EXPECT_EQ(entity.AddComponent(99), nullptr);
    EXPECT_EQ(entity.GetComponents().size(), 1u);
}

TEST_F(EntityModel, CloneHasTheSameTypesWithNewOwners)
{
    kxCHOGEntity source;
    for (unsigned id : {20u, 10u})
        source.AddComponent(id);
    std::unique_ptr<kxIEntity> clone(gEntityFactory->CreateEntity());
    // The clone already holds 20: it keeps its own and the spare clone is deleted.
    kxIComponent* own = clone->AddComponent(20);
    kxIEntity::FncComponentClone cloneAll(clone.get());
    source.ForEachComponent(cloneAll);

    ASSERT_EQ(clone->GetComponents().size(), 2u);
    EXPECT_EQ(clone->GetComponent(20), own);
    for (const auto& [id, component] : clone->GetComponents())
    {
        EXPECT_EQ(component->GetOwner(), clone.get());
        EXPECT_NE(source.GetComponent(id), nullptr);
    }
    // Four probes are alive: 10 and 20 in the source, plus the pre-added 20 and the cloned 10 in
    // the clone. The spare clone of 20 has already been deleted.
    EXPECT_EQ(gAlive, 4);
}

} // namespace

class EntityLookup : public entitiestest::FactoryTest
{
};

TEST_F(EntityLookup, TypedLookupsTestTheClass)
{
    auto item = MakeEntity("INV-key");
    kxCSpriteComponent* sprite = nullptr;
    kxCCollectableComponent* collectable = nullptr;
    // The inventory component is a collectable but is not stored under the collectable's id.
    EXPECT_FALSE(GetComponent(item.get(), collectable));
    EXPECT_EQ(collectable, nullptr);
    EXPECT_TRUE(GetComponent(item.get(), sprite));

    auto lamp = MakeEntity("Background");
    // A non-null marker in the out parameter shows that a failed lookup does not write to it.
    kxCInventoryComponent* inventory = reinterpret_cast<kxCInventoryComponent*>(0x1);
    EXPECT_FALSE(GetComponent(lamp.get(), inventory));
    EXPECT_EQ(inventory, reinterpret_cast<kxCInventoryComponent*>(0x1)) << "out left unchanged";

    // Unlike the single typed lookup, GetComponents<T> matches by class, so the inventory
    // component is found here as a collectable.
    const std::vector<kxIComponent*> collectables =
        GetComponents<kxCCollectableComponent>(item.get());
    ASSERT_EQ(collectables.size(), 1u);
    EXPECT_EQ(collectables[0]->GetTypeId(), kxCInventoryComponent::StaticTypeId());
}
