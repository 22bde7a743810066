/*
 * Checks TAssetManager's name resolution, cache and device events, and the asset-parameter
 * helpers, with a fake asset kind. SetUp registers MakeKindAsset for png, jpg and ogg, and for k3d
 * also FindItem as the item lookup, writes one-byte files under assets, initialises the file
 * system and builds a fresh manager. gMade and gItemsAsked record each creation and each item
 * lookup, so tests can tell when the cache answered instead. TearDown deletes the manager before
 * unregistering the kinds.
 */
#include "tests/core/files/FilesTestSupport.h"

#include "core/files/AssetParameters.h"
#include "core/files/TAssetManager.h"

#include <gtest/gtest.h>

#include <vector>

using namespace TS50;

namespace
{

// An asset kind that records the names it was made with and the device events it saw.
class TKindAsset : public TAsset
{
public:
    explicit TKindAsset(const TString& name_) : name(name_) {}
    bool Load() override { return true; }
    // Counts device events, so a test can check each asset saw each event once.
    void OnDeviceLost() override { ++lost; }
    void OnDeviceReset() override { ++reset; }

    TString name;
    int lost = 0;
    int reset = 0;
    // An item keeps its container alive.
    std::shared_ptr<TAsset> container;
};

std::vector<TString> gMade;
std::vector<TString> gItemsAsked;

// Records the full name it was asked with, extension and parameters included.
std::shared_ptr<TAsset> MakeKindAsset(const TString& name)
{
    gMade.push_back(name);
    return std::make_shared<TKindAsset>(name);
}

// Names the item by appending the item part, brackets included, to the container's name, and holds
// the container through the item.
std::shared_ptr<TAsset> FindItem(const std::shared_ptr<TAsset>& container, const TString& item)
{
    gItemsAsked.push_back(item);
    auto found =
        std::make_shared<TKindAsset>(static_cast<TKindAsset*>(container.get())->name + item);
    found->container = container;
    return found;
}

class AssetManagerTest : public FilesTest
{
protected:
    void SetUp() override
    {
        FilesTest::SetUp();
        gMade.clear();
        gItemsAsked.clear();
        for (const char* ext : {"png", "jpg", "ogg"})
            TAssetManager::RegisterAssetKind(ext, MakeKindAsset);
        TAssetManager::RegisterAssetKind("k3d", MakeKindAsset, FindItem);
        // notes.txt has no registered kind, so asking for it must fail.
        for (const char* file : {"assets/gui/button.png", "assets/a.png", "assets/notes.txt",
                                 "assets/scene.k3d", "assets/music.ogg"})
            Write(file, "x");
        InitFileSystem();
        mManager = new TAssetManager();
    }
    void TearDown() override
    {
        delete mManager;
        for (const char* ext : {"png", "jpg", "ogg", "k3d"})
            TAssetManager::UnregisterAssetKind(ext);
        FilesTest::TearDown();
    }

    TAssetManager* mManager = nullptr;
};

} // namespace

TEST_F(AssetManagerTest, ResolvesExtensionsAndRegistersShortNames)
{
    // No extension is given, so the file is found as gui/button.png; with loadNow false it is made
    // but not loaded.
    auto button = mManager->LoadAsset("gui/button", false);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(gMade, std::vector<TString>{"gui/button.png"});
    EXPECT_EQ(mManager->FindAsset("gui/button"), button);
    EXPECT_EQ(button->GetLoadState(), TAsset::kNotLoaded);

    // With parameters: made with them, found without them and without the extension.
    auto a = mManager->LoadAsset("a.png?alpha", true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(gMade.back(), TString("a.png?alpha"));
    EXPECT_EQ(a->GetLoadState(), TAsset::kLoaded);
    EXPECT_EQ(mManager->LoadAsset("a.png"), a);
    EXPECT_EQ(mManager->FindAsset("a"), a);
    EXPECT_EQ(gMade.size(), 2u);

    // The cache tells case apart; the file index does not.
    auto other = mManager->LoadAsset("Gui/Button.png", false);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, button);
    EXPECT_EQ(gMade.back(), TString("Gui/Button.png"));

    // A cached asset that is not loaded yet is loaded when asked with loadNow.
    EXPECT_EQ(mManager->LoadAsset("gui/button", true), button);
    EXPECT_EQ(button->GetLoadState(), TAsset::kLoaded);
}

TEST_F(AssetManagerTest, UnknownNamesAndExtensions)
{
    // The third argument true keeps a missing name out of the log.
    EXPECT_EQ(mManager->LoadAsset("missing", false, true), nullptr);
    EXPECT_EQ(LogText().find("missing"), std::string::npos);
    // A txt file has no kind, so it fails, and nothing is logged.
    EXPECT_EQ(mManager->LoadAsset("notes.txt"), nullptr);
    EXPECT_EQ(LogText(), "");
    EXPECT_EQ(mManager->LoadAsset("missing", false, false), nullptr);
    EXPECT_NE(LogText().find("TAssetManager::LoadAsset: Failed to find assetName missing with any "
                             "standard extension (jpg/jp2/png/anm/xml/ogg/mod/k3d/dae)"),
              std::string::npos);
    EXPECT_TRUE(gMade.empty());
}

TEST_F(AssetManagerTest, ItemPartsAskTheContainerOnly)
{
    // The container part resolves to scene.k3d, which is made first; FindItem is then asked with
    // "<camera1>".
    auto camera = mManager->LoadAsset("scene<camera1>", false);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(gMade, std::vector<TString>{"scene.k3d"});
    EXPECT_EQ(gItemsAsked, std::vector<TString>{"<camera1>"});
    EXPECT_EQ(static_cast<TKindAsset*>(camera.get())->name, TString("scene.k3d<camera1>"));
    // Asked again, the cache answers with the item, not with its container.
    EXPECT_EQ(mManager->LoadAsset("scene<camera1>", false), camera);

    // A picture has no items, however often it is asked for one.
    EXPECT_EQ(mManager->LoadAsset("a.png<layer>", false), nullptr);
    EXPECT_EQ(mManager->LoadAsset("a.png<layer>", false), nullptr);
    EXPECT_EQ(gItemsAsked.size(), 1u);
}

TEST_F(AssetManagerTest, DeviceEventsReachEveryLiveAssetOnce)
{
    auto a = std::static_pointer_cast<TKindAsset>(mManager->LoadAsset("a.png?alpha", false));
    auto b = std::static_pointer_cast<TKindAsset>(mManager->LoadAsset("music.ogg", false));
    // The result is dropped here; at the end FindAsset no longer finds it.
    mManager->LoadAsset("gui/button.png", false); // nobody keeps it
    auto manual = std::make_shared<TKindAsset>("manual");
    // An asset registered by hand gets the device events like loaded ones.
    mManager->RegisterAsset("manual", manual, false);
    mManager->OnDeviceLost();
    mManager->OnDeviceReset();
    for (auto* asset : {a.get(), b.get(), manual.get()})
    {
        EXPECT_EQ(asset->lost, 1) << asset->name.CStr();
        EXPECT_EQ(asset->reset, 1) << asset->name.CStr();
    }
    mManager->RemoveAsset("manual");
    EXPECT_EQ(mManager->FindAsset("manual"), nullptr);
    EXPECT_EQ(mManager->FindAsset("gui/button.png"), nullptr);
}

// Tokens are sorted and duplicates removed: "b,a" plus "c" gives "a,b,c", and "a,a" gives "a".
// Removing the last token drops the '?' as well, and an empty set builds "".
TEST(AssetParameters, TokensBehaveAsASet)
{
    struct TCase
    {
        TString got;
        const char* want;
    };
    const TCase cases[] = {
        {StripAssetParameters("a.png?b,a"), "a.png"},
        {StripAssetParameters("a.png"), "a.png"},
        {AddAssetParameters("a.png?b,a", "c"), "a.png?a,b,c"},
        {AddAssetParameters("a.png", "a,a"), "a.png?a"},
        {RemoveAssetParameters("a.png?a,b", "a"), "a.png?b"},
        {RemoveAssetParameters("a.png?a", "a"), "a.png"},
        {BuildAssetParameters({}), ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.got, TString(c.want)) << c.want;

    std::set<TString> tokens;
    // Both '?' and ',' split tokens; an empty token between two commas is kept, while "x?" and "x"
    // add none.
    ParseAssetParameters("x?k=1?f", tokens);
    EXPECT_EQ(tokens, (std::set<TString>{"k=1", "f"}));
    tokens.clear();
    ParseAssetParameters("x?a,,b", tokens);
    EXPECT_EQ(tokens, (std::set<TString>{"a", "", "b"}));
    tokens.clear();
    ParseAssetParameters("x?", tokens);
    ParseAssetParameters("x", tokens);
    EXPECT_TRUE(tokens.empty());
}

TEST_F(AssetManagerTest, ShortNamesStopAtAFrameIndex)
{
    auto asset = std::make_shared<TKindAsset>("frame");
    // With true, the name is found without its parameters, but the short name stops at the frame
    // index, so "anim" is not found.
    mManager->RegisterAsset("anim.xml[3]?alpha", asset, true);
    EXPECT_EQ(mManager->FindAsset("anim.xml[3]"), asset);
    EXPECT_EQ(mManager->FindAsset("anim"), nullptr);
    // With false, no name without the parameters is registered.
    mManager->RegisterAsset("plain.png?x", asset, false);
    EXPECT_EQ(mManager->FindAsset("plain.png"), nullptr);
}
