// The scene loader: the split index "coords.txt", the names and image paths of split images,
// the split folder a language picks, the layered file's layers and the scenes they open.

#include "EntitiesTestSupport.h"
#include "LogCapture.h"

#include "core/files/ImageFiles.h"
#include "core/render/TTexture.h"
#include "game/entities/EntityScene.h"
#include "game/entities/SceneLoader.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxCHOGComponentFactory.h"
#include "game/entities/kxCHOGEntityFactory.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/framework/kxCTextureManager.h"
#include "game/framework/kxIStringTable.h"
#include "game/framework/wrappers/kxCSpriteCV.h"
#include "game/framework/wrappers/kxCStringTableCV.h"

#include <gtest/gtest.h>

#include <Magick++.h>

#include <filesystem>
#include <sstream>

using namespace TS50;

namespace
{

// One parsed coords line reduced to comparable values. The defaulted == lets whole vectors be
// compared in EXPECT_EQ.
struct Entry
{
    std::string name;
    int32_t x, y;
    bool operator==(const Entry&) const = default;
};

// Runs ParseCoordsBytes over the text's bytes with a private stream for the echoed names, and
// hands that stream's text back through echo when one is given.
std::vector<Entry> Parse(const std::string& text, std::string* echo = nullptr)
{
    std::ostringstream names;
    std::vector<Entry> out;
    for (const CoordsEntry& e : ParseCoordsBytes(text.data(), text.size(), &names))
        out.push_back({e.name, e.x, e.y});
    if (echo)
        *echo = names.str();
    return out;
}

// Each row gives a coords text and the entries expected before END, a cut, or the end of the data.
TEST(CoordsFile, ReadsEntriesUpToTheEndMarkerOrTheEndOfTheFile)
{
    const struct
    {
        const char* what;
        std::string text;
        std::vector<Entry> entries;
    } cases[] = {
        {"three entries and END",
         "Background.png, 512, 384\nINV-key.png, 420, 380\nsub&lamp.png, -5, 7\nEND, 0, 0\n"
         "after.png, 1, 1\n",
         {{"Background.png", 512, 384}, {"INV-key.png", 420, 380}, {"sub&lamp.png", -5, 7}}},
        {"CR LF line ends",
         "a.png, 1, 2\r\nb.png, 3, 4\r\nEND, 0, 0\r\n",
         {{"a.png", 1, 2}, {"b.png", 3, 4}}},
        {"no END: the last line may end with the file",
         "a.png, 1, 2\nb.png, 3, 4",
         {{"a.png", 1, 2}, {"b.png", 3, 4}}},
        {"a file cut inside x ends the list", "a.png, 1, 2\nb.png, 3", {{"a.png", 1, 2}}},
        {"a file cut inside a name ends the list", "a.png, 1, 2\nb.pn", {{"a.png", 1, 2}}},
        {"a file cut right after a comma", "a.png, 1, 2\nb.png,", {{"a.png", 1, 2}}},
        {"fewer than three bytes left", "a.png, 1, 2\nx\n", {{"a.png", 1, 2}}},
        {"numbers skip blanks and stop at what cannot continue them",
         "a.png,   12px, +7\tz\n",
         {{"a.png", 12, 7}}},
        {"no number reads as 0, one too large as the limit",
         "a.png, x, 99999999999\n",
         {{"a.png", 0, 2147483647}}},
        {"empty file", "", {}},
        {"END alone", "END, 0, 0\n", {}},
    };
    // Anything after END is ignored and CR LF is accepted. A cut inside a name or number drops
    // only that entry. Numbers skip blanks and stop at a non-digit, so "12px" gives 12 and "+7"
    // gives 7. No digits read as 0, and 99999999999 clamps to 2147483647.
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.text), c.entries) << c.what;
}

// Only entry names go to the stream, each followed by a newline. The END line adds nothing.
TEST(CoordsFile, EchoesEachNameItReadsToStandardOutput)
{
    std::string echo;
    Parse("a.png, 1, 2\nsub&lamp.png, 3, 4\nEND, 0, 0\n", &echo);
    EXPECT_EQ(echo, "a.png\nsub&lamp.png\n");
}

// Entity names drop the extension and a "-m<digit>" suffix, keep "CMN-", and turn "&" into "/".
// Image paths keep the split folder and the file as given, except that "CMN-" files come from
// common/ with the prefix and suffix removed.
TEST(SplitImages, EntityNamesAndImagePaths)
{
    const struct
    {
        const char* file;
        const char* entity;
        const char* image;
    } cases[] = {
        {"INV-key.png", "INV-key", "levels/split/INV-key.png"},
        {"CMN-INV-gem.png", "CMN-INV-gem", "common/INV-gem.png"},
        {"key-m2.png", "key", "levels/split/key-m2.png"},
        {"CMN-key-m2.png", "CMN-key", "common/key.png"},
        {"sub&lamp.png", "sub/lamp", "levels/split/sub&lamp.png"},
        {"Background-m1.png", "Background", "levels/split/Background-m1.png"},
        {"REQ-mug.png", "REQ-mug", "levels/split/REQ-mug.png"},          // "-m" without a digit
        {"REQ-m1-mug.png", "REQ-m1-mug", "levels/split/REQ-m1-mug.png"}, // the last "-m" counts
        {"noextension", "noextension", "levels/split/noextension"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(std::string(EntityNameForSplitImage(c.file).CStr()), c.entity) << c.file;
        EXPECT_EQ(std::string(ImagePathFor(c.file, "levels/split/").CStr()), c.image) << c.file;
    }
    // Only the mask suffix goes. Everything from the first dot, ".x.png", is kept whole.
    TString masked = "key-m2.x.png";
    StripMaskSuffix(masked);
    EXPECT_EQ(masked, "key.x.png") << "the extension runs from the first dot";
}

// LayerCentre adds half the width and height, rounded down, to the page offset. 100x50 at
// (200,300) gives (250,325), 101x51 at (0,0) gives (50,25), and (-40,-10) gives (10,15).
TEST(LayeredScenes, ALayerIsPlacedByItsCentreWithSignedOffsets)
{
    const struct
    {
        unsigned width, height;
        long x, y;
        int32_t cx, cy;
    } cases[] = {
        {100, 50, 200, 300, 250, 325},
        {101, 51, 0, 0, 50, 25},
        {100, 50, -40, -10, 10, 15},
    };
    for (const auto& c : cases)
    {
        int32_t x = 0, y = 0;
        LayerCentre(c.width, c.height, c.x, c.y, &x, &y);
        EXPECT_EQ(x, c.cx);
        EXPECT_EQ(y, c.cy);
    }
}

// A string table that reports French, so SplitFolderFor looks for a "splitfr" folder.
class FrenchTable : public kxIStringTable
{
public:
    bool GetLanguage(TString& language) override
    {
        language = "fr";
        return true;
    }
};

class SplitFolders : public frameworktest::FolderTest
{
protected:
    // gStringTable may point at mFrench, which dies with the fixture, so the global is cleared
    // before the base teardown.
    void TearDown() override
    {
        gStringTable = nullptr;
        FolderTest::TearDown();
    }
    FrenchTable mFrench;
};

// The hall level has splitfr/coords.txt and gets that folder once the language is French. The
// cellar's splitfr has no index, so split/ stays. A path without a folder gives plain "split/".
TEST_F(SplitFolders, ALanguageFolderIsUsedOnlyWhenItHoldsAnIndex)
{
    Write("assets/levels/hall/splitfr/coords.txt", "END, 0, 0\n");
    Write("assets/levels/cellar/splitfr/other.txt", "x");
    Index();
    EXPECT_EQ(SplitFolderFor("levels/hall/hall.psd"), "levels/hall/split/") << "no language";
    gStringTable = &mFrench;
    EXPECT_EQ(SplitFolderFor("levels/hall/hall.psd"), "levels/hall/splitfr/");
    EXPECT_EQ(SplitFolderFor("levels/cellar/cellar.psd"), "levels/cellar/split/");
    EXPECT_EQ(SplitFolderFor("scene.psd"), "split/");
}

} // namespace

// ---- scenes loaded into an entity manager, textures on the fake device --------------------

namespace
{

// The factories, a texture manager on the fake texture device and a scratch asset tree.
class SceneLoading : public entitiestest::FactoryTestOn<entitiestest::ScratchTextureTest>
{
protected:
    void SetUp() override
    {
        FactoryTestOn::SetUp();
        // The global points at this fixture's own texture manager for the test's duration.
        gTextureManager = &mTextures;
    }
    void TearDown() override
    {
        // Cleared before the base teardown so the global never outlives mTextures.
        gTextureManager = nullptr;
        FactoryTestOn::TearDown();
    }

    // An opaque image of one colour (0xAARRGGBB) under assets/.
    void WriteImage(const std::string& name, int width, int height, uint32_t colour)
    {
        // One 32-bit value per pixel, so the row stride handed to the writer is width * 4 bytes.
        std::vector<uint32_t> pixels(size_t(width) * height, colour);
        // The PNG is written through the "user:" location, which lands under mRoot/user, and is
        // then moved under assets/ where the loader reads.
        ASSERT_TRUE(SavePngImage("user:image.png", pixels.data(), width, height, width * 4));
        const std::filesystem::path path = mRoot / "assets" / name;
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::rename(mRoot / "user" / "image.png", path);
    }
    // Copies a folder of the generated demo tree into the scratch assets.
    void CopyDemo(const std::string& folder)
    {
        // The target is created first, and the recursive copy then fills that existing folder.
        std::filesystem::create_directories(mRoot / "assets" / folder);
        std::filesystem::copy(std::filesystem::path(CV_GAME_ASSETS_DIR) / folder,
                              mRoot / "assets" / folder, std::filesystem::copy_options::recursive);
    }
    // Loads quietly: the loader echoes the split names to standard output.
    static void Load(const std::string& scene, kxCEntityManager* manager, bool restore = false)
    {
        // Whatever LoadScene prints to standard output is captured and dropped.
        testing::internal::CaptureStdout();
        LoadScene(scene, manager, restore);
        testing::internal::GetCapturedStdout();
    }

    std::unique_ptr<kxCEntityManager> NewManager()
    {
        return std::make_unique<kxCEntityManager>("levels/test/test.txt", nullptr, nullptr, nullptr,
                                                  0);
    }

    kxCTextureManager mTextures;
};

// One loaded entity as scene index, name and sprite centre. PrintTo makes gtest failures print
// these fields.
struct Placed
{
    int scene;
    std::string name;
    int x, y;
    bool operator==(const Placed&) const = default;
    friend void PrintTo(const Placed& p, std::ostream* out)
    {
        *out << "{" << p.scene << ", " << p.name << ", " << p.x << ", " << p.y << "}";
    }
};

// Empty when the entity has no attribute component.
std::string NameOf(const kxIEntity* entity)
{
    kxCAttributeComponent* attributes = nullptr;
    return GetComponent(entity, attributes) ? attributes->GetStringAttribute("name").CStr() : "";
}

// Null when the entity has no sprite component.
kxCSpriteComponent* SpriteOf(const kxIEntity* entity)
{
    kxCSpriteComponent* sprite = nullptr;
    GetComponent(entity, sprite);
    return sprite;
}

// Every entity with its scene, name and sprite centre, in the manager's order; the home
// position must agree with the place.
std::vector<Placed> Contents(const kxCEntityManager& manager)
{
    // An entity without a sprite fails the test and is skipped rather than dereferenced.
    std::vector<Placed> out;
    for (const EntityScene* scene : manager.GetScenes())
        for (const kxIEntity* entity : scene->entities)
        {
            const kxCSpriteComponent* sprite = SpriteOf(entity);
            EXPECT_NE(sprite, nullptr);
            if (!sprite)
                continue;
            EXPECT_EQ(sprite->homePosition.x, sprite->position.x);
            EXPECT_EQ(sprite->homePosition.y, sprite->position.y);
            out.push_back({scene->index, NameOf(entity), sprite->position.x, sprite->position.y});
        }
    return out;
}

// The pixel (0xAARRGGBB) at (dx, dy) inside the entity's image.
uint32_t PixelOf(const kxIEntity* entity, int dx, int dy)
{
    // Returns 0xDEADBEEF for a missing sprite, a missing texture or a failed lock. None of the
    // images written here use that value.
    const kxCSpriteComponent* component = SpriteOf(entity);
    // Only a kxCSpriteCV exposes the texture read here. Any other sprite type yields the fallback
    // value.
    auto* sprite = component ? dynamic_cast<kxCSpriteCV*>(component->sprite.get()) : nullptr;
    if (!sprite || !sprite->GetTexture() || !sprite->GetTexture()->GetEngineTexture())
        return 0xDEADBEEFu;
    const kxCTexturePtr& texture = sprite->GetTexture();
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    if (!texture->GetEngineTexture()->Lock(&pixels, &pitch, kLockReadOnly))
        return 0xDEADBEEFu;
    // The image may sit inside a larger engine texture at (GetX, GetY), so that offset is added.
    // pitch is applied as pixels per row, since pixels is a uint32_t pointer.
    const uint32_t pixel = pixels[size_t(texture->GetY() + dy) * pitch + texture->GetX() + dx];
    // Unlocked right after the single read.
    texture->GetEngineTexture()->Unlock();
    return pixel;
}

// Five entries before END give five entities. Each Background starts a new scene, so the second
// Background and the lamp land in scene 1, and REQ-after after END is never read.
TEST_F(SceneLoading, ASplitFolderMakesOneEntityPerEntryAndCountsScenesAtBackgrounds)
{
    Write("assets/levels/hall/split/coords.txt",
          "Background.png, 512, 384\nINV-key-m1.png, 420, 380\nCMN-REQ-gem.png, 100, 120\n"
          "Background-m1.png, 512, 384\nsub&REQ-lamp.png, 300, 200\nEND, 0, 0\n"
          "REQ-after.png, 1, 1\n");
    WriteImage("levels/hall/split/Background.png", 8, 6, 0xFF102030u);
    WriteImage("levels/hall/split/INV-key-m1.png", 4, 2, 0xFFE0C050u);
    WriteImage("common/REQ-gem.png", 2, 2, 0xFF00FF00u);
    WriteImage("levels/hall/split/Background-m1.png", 8, 6, 0xFF405060u);
    WriteImage("levels/hall/split/sub&REQ-lamp.png", 2, 2, 0xFFF0F000u);
    Index();
    std::unique_ptr<kxCEntityManager> manager = NewManager();
    // The picture names go to the log, not to a player's terminal.
    TLogCapture log;
    testing::internal::CaptureStdout();
    LoadScene("levels/hall/hall.psd", manager.get(), false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NE(log.Texts().find("Background.png\nINV-key-m1.png\nCMN-REQ-gem.png\n"
                               "Background-m1.png\nsub&REQ-lamp.png\n"),
              std::string::npos)
        << log.Texts();
    const std::vector<Placed> expected = {{0, "Background", 512, 384},
                                          {0, "INV-key", 420, 380},
                                          {0, "CMN-REQ-gem", 100, 120},
                                          {1, "Background", 512, 384},
                                          {1, "sub/REQ-lamp", 300, 200}};
    EXPECT_EQ(Contents(*manager), expected);
    const EntityScene* main = manager->GetScenes().at(0);
    // Entity 1 is the key, whose -m1 image comes from the split folder. Entity 2 is the gem, read
    // from common/ with its prefix removed.
    EXPECT_EQ(PixelOf(main->entities[1], 1, 1), 0xFFE0C050u) << "key-m1 from the split folder";
    EXPECT_EQ(PixelOf(main->entities[2], 1, 1), 0xFF00FF00u) << "the gem from common/";
}

// Each case first imports an unlabelled layer, which makes no entity, then a labelled 100x50 one
// centred by its page. "-40-10" places the layer left of and above the picture.
TEST_F(SceneLoading, ALayerIsCentredOnItsPageAndAnUnlabelledOneIsSkipped)
{
    Magick::InitializeMagick(nullptr);
    const struct
    {
        const char* label;
        Magick::Geometry page;
        int x, y;
    } cases[] = {
        {"INV-key", Magick::Geometry(100, 50, 200, 300), 250, 325},
        {"REQ-cup", Magick::Geometry("100x50-40-10"), 10, 15}, // left of and above the picture
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<kxCEntityManager> manager = NewManager();
        Magick::Image unlabelled(Magick::Geometry(100, 50), Magick::Color("blue"));
        Magick::Image layer(Magick::Geometry(100, 50), Magick::Color("red"));
        layer.label(c.label);
        layer.page(c.page);
        SceneLoadContext context{0, TString(), manager.get()};
        ImportLayer(unlabelled, context);
        ImportLayer(layer, context);
        // One scene exists even though no Background layer was imported, holding just the labelled
        // layer.
        ASSERT_EQ(manager->GetScenes().size(), 1u) << c.label;
        const std::vector<Placed> expected = {{0, c.label, c.x, c.y}};
        EXPECT_EQ(Contents(*manager), expected);
        // (99,49) is the bottom-right pixel of the 100x50 layer, so the whole red layer reached
        // the texture.
        EXPECT_EQ(PixelOf(manager->GetScenes()[0]->entities[0], 99, 49), 0xFFFF0000u);
    }
}

// The layered cellar and the split cellartwin must load to the same four entities. Pixels are then
// sampled at three points of each image.
TEST_F(SceneLoading, TheLayeredTwinOfASplitSceneGivesTheSameEntitiesPlacesAndPixels)
{
    CopyDemo("levels/cellar");
    CopyDemo("levels/cellartwin");
    Index();
    std::unique_ptr<kxCEntityManager> layered = NewManager();
    std::unique_ptr<kxCEntityManager> split = NewManager();
    Load("levels/cellar/cellar.psd", layered.get());
    Load("levels/cellartwin/cellartwin.psd", split.get());
    const std::vector<Placed> contents = Contents(*layered);
    ASSERT_EQ(contents.size(), 4u) << "the flattened picture made no entity";
    EXPECT_EQ(contents[0], (Placed{0, "Background", 512, 384}));
    EXPECT_EQ(contents[1], (Placed{0, "REQ-bottle", 250, 500}));
    EXPECT_EQ(Contents(*split), contents);
    const auto& a = layered->GetScenes()[0]->entities;
    const auto& b = split->GetScenes()[0]->entities;
    // Index i names the same entity in both managers, since Contents already compared them in
    // order.
    for (size_t i = 0; i < a.size(); ++i)
        for (const auto& [dx, dy] : {std::pair{0, 0}, {10, 20}, {20, 30}})
            EXPECT_EQ(PixelOf(a[i], dx, dy), PixelOf(b[i], dx, dy)) << NameOf(a[i]);
}

// 10x10 layers at x offsets 10, 20, 30, 40 and 50 centre at x 15 to 55 and y 5. The first
// Background opens scene 0 and each later one opens the next scene.
TEST_F(SceneLoading, LayeredFilesCountScenesAtBackgrounds)
{
    Magick::InitializeMagick(nullptr);
    std::unique_ptr<kxCEntityManager> manager = NewManager();
    SceneLoadContext context{0, TString(), manager.get()};
    int left = 0;
    for (const char* label : {"Background", "INV-key", "Background", "REQ-cup", "Background"})
    {
        Magick::Image layer(Magick::Geometry(10, 10), Magick::Color("white"));
        layer.label(label);
        layer.page(Magick::Geometry(10, 10, left += 10, 0));
        ImportLayer(layer, context);
    }
    const std::vector<Placed> expected = {{0, "Background", 15, 5},
                                          {0, "INV-key", 25, 5},
                                          {1, "Background", 35, 5},
                                          {1, "REQ-cup", 45, 5},
                                          {2, "Background", 55, 5}};
    EXPECT_EQ(Contents(*manager), expected);
}

// A file that starts like a layered picture but cannot be decoded, a missing file and an empty
// path all leave no scenes. Only the first one is checked in the log.
TEST_F(SceneLoading, AnUnreadableOrMissingSceneLoadsNothing)
{
    Write("assets/levels/bad/bad.psd", "8BPS this is no layered picture");
    Index();
    std::unique_ptr<kxCEntityManager> manager = NewManager();
    Load("levels/bad/bad.psd", manager.get());
    Load("levels/none/none.psd", manager.get());
    Load("", manager.get());
    EXPECT_TRUE(manager->GetScenes().empty());
    EXPECT_NE(LogText().find("Scene file assets/levels/bad/bad.psd could not be decoded"),
              std::string::npos)
        << LogText();
}

// Saves a freshly loaded scene, loads that text into a new manager, then runs LoadScene in restore
// mode. Places must match the fresh load and every entity must have a readable image.
TEST_F(SceneLoading, RestoreModeGivesImagesAndPlacesToTheSavedEntities)
{
    CopyDemo("levels/cellartwin");
    Index();
    std::unique_ptr<kxCEntityManager> fresh = NewManager();
    Load("levels/cellartwin/cellartwin.psd", fresh.get());
    TString saved;
    fresh->Save(saved);
    std::unique_ptr<kxCEntityManager> restored = NewManager();
    // Before the restore pass the entities come only from the saved text.
    ASSERT_TRUE(restored->Load(saved));
    const size_t scenes = restored->GetScenes().size();
    // The last argument true selects restore mode, which gives the existing entities their images
    // and places.
    Load("levels/cellartwin/cellartwin.psd", restored.get(), true);
    EXPECT_EQ(restored->GetScenes().size(), scenes) << "restore mode makes no entity";
    EXPECT_EQ(Contents(*restored), Contents(*fresh));
    for (const kxIEntity* entity : restored->GetScenes()[0]->entities)
        EXPECT_NE(PixelOf(entity, 0, 0), 0xDEADBEEFu) << NameOf(entity);
}

} // namespace
