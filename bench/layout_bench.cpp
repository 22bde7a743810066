// Loading a 200-element layout file (100 image panels, 100 three-look buttons, every image
// already in the texture manager) into windows, against reading the same file and making the
// same windows in code without tokenising or attribute sets: the ratio is what the layout
// format costs. Run it on a display (or under Xvfb): the images are textures.

#include "BenchRatio.h"
#include "BenchRenderer.h"

#include "core/files/FileSystem.h"
#include "core/files/ImageFiles.h"
#include "core/platform/Log.h"
#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxCKeyInputHandler.h"
#include "game/framework/gui/kxCLayoutTokeniser.h"
#include "game/framework/gui/kxCPanel.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxCTextureManager.h"
#include "game/framework/kxIScene.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace TS50;

namespace
{

// The first kPanels element indices are panels and the rest are buttons, 200 elements in all.
constexpr int kPanels = 100;
constexpr int kButtons = 100;
constexpr const char* kLayout = "gui/layouts/bench.txt";
// One panel image and the three button looks: up, over, down.
const char* const kImages[] = {"gui/panel.png", "gui/up.png", "gui/over.png", "gui/down.png"};

// A scratch asset folder with the images and the layout, the renderer, the window manager and
// a texture manager holding every image.
class LayoutWorld
{
public:
    // The order matters. The scratch folder is made and entered, images and layout are written,
    // and only then are the file index, textures and window manager built. The destructor undoes
    // these in reverse.
    LayoutWorld() : mOldFolder(std::filesystem::current_path())
    {
        // mkdtemp fills in the XXXXXX of this array in place. The resulting folder becomes the
        // root for everything below.
        char pattern[] = "/tmp/cvlayoutbench.XXXXXX";
        mRoot = mkdtemp(pattern);
        std::filesystem::create_directories(mRoot / "assets/gui/layouts");
        std::filesystem::create_directories(mRoot / "user");
        std::filesystem::current_path(mRoot);
        SetLogDirectory(mRoot.c_str());
        SetDataFolders((mRoot / "user").c_str(), "", "");
        // A 48 x 24 picture of one colour. Its row pitch is 48 × 4 bytes.
        std::vector<uint32_t> pixels(48 * 24, 0xFF8040C0u);
        for (const char* image : kImages)
        {
            // Each image is saved through the user: folder and then moved into assets under its
            // own name. This clears the shared path before the next save.
            SavePngImage("user:image.png", pixels.data(), 48, 24, 48 * 4);
            std::filesystem::rename(mRoot / "user/image.png", mRoot / "assets" / image);
        }
        // A temporary stream, closed at the end of this statement, so the layout is complete
        // before the file index is built.
        std::ofstream(mRoot / "assets" / kLayout) << LayoutText();
        // The index is cleared and rebuilt only after the files exist, so InitFileSystem finds
        // them.
        ClearFileIndex();
        LoadFileExclusionList("-*", true);
        InitFileSystem();
        // The global points at this object's member. The destructor clears it before the member is
        // destroyed.
        gTextureManager = &mTextures;
        for (const char* image : kImages)
            mTextures.Preload(image);
        kxCKeyInputHandler::Create();
        // Made after the key input handler and destroyed before it.
        kxCWindowManager::Create(kxCPlatformCV::CreateScene());
    }
    ~LayoutWorld()
    {
        kxCWindowManager::Destroy();
        kxCKeyInputHandler::Destroy();
        gTextureManager = nullptr;
        ClearFileIndex();
        SetDataFolders("", "", "");
        SetLogDirectory(nullptr);
        // The old folder is restored before the scratch folder is removed. The error_code overload
        // keeps a failed removal from throwing in the destructor.
        std::filesystem::current_path(mOldFolder);
        std::error_code error;
        std::filesystem::remove_all(mRoot, error);
    }

    // Twenty elements per row, 48 apart in x and 36 apart in y, from (-480, -360). For example, i
    // = 45 gives (-240, -288). Index 199 ends at (432, -36).
    static TVec2i Place(int i) { return {-480 + (i % 20) * 48, -360 + (i / 20) * 36}; }

private:
    // Shaped like the game's menus: a style for the button looks, positions on each element.
    static std::string LayoutText()
    {
        // The Look style holds the three button images. Each button picks them up through
        // styleUse.
        std::string text = "styleDefine = Look\n{\n    imageUp = gui/up.png\n"
                           "    imageOver = gui/over.png\n    imageDown = gui/down.png\n}\n"
                           "Panel\n{\n    name = BenchTop\n";
        for (int i = 0; i < kPanels + kButtons; ++i)
        {
            const TVec2i at = Place(i);
            // Elements below kPanels get the panel image. The others use the Look style.
            text += i < kPanels ? "    Panel\n    {\n        image = gui/panel.png\n"
                                : "    Button\n    {\n        styleUse = Look\n";
            text += "        name = Element" + std::to_string(i) +
                    "\n        xPos = " + std::to_string(at.x) +
                    "\n        yPos = " + std::to_string(at.y) + "\n    }\n";
        }
        // Closes the BenchTop panel that wraps all 200 elements.
        return text + "}\n";
    }

    std::filesystem::path mOldFolder;
    std::filesystem::path mRoot;
    kxCTextureManager mTextures;
};

template <class Build> void BuildLayouts(benchmark::State& state, Build build)
{
    // Without a renderer, the partly made instance is destroyed and the run is skipped before any
    // LayoutWorld exists.
    if (!bench::StartRenderer(64, 64))
    {
        TRenderer::DestroyInstance();
        state.SkipWithError("no graphics device");
        return;
    }
    {
        LayoutWorld world;
        for (auto _ : state)
        {
            kxCWindow* top = build();
            benchmark::DoNotOptimize(top);
            // Each built layout is closed inside the loop, so windows do not pile up across
            // iterations.
            gWindowManager->CloseWindow(false, top);
        }
        state.SetItemsProcessed(state.iterations());
    }
    TRenderer::DestroyInstance();
    DxDestroyState();
}

void LoadLayoutFile(benchmark::State& state)
{
    // The layout is loaded under gRootWindow, the same layout file each time.
    BuildLayouts(state, [] { return gWindowManager->LoadLayout(kLayout, false, gRootWindow); });
}

// The floor: the file is still read, and the same windows are made and placed with the same
// calls the elements make while reading their attributes.
void CreateWindowsInCode(benchmark::State& state)
{
    BuildLayouts(state,
                 []
                 {
                     std::string text;
                     // The file is still read, and DoNotOptimize keeps that read from being
                     // dropped, so the floor includes file input.
                     kxCLayoutTokeniser::ReadLayoutFile(kLayout, text);
                     benchmark::DoNotOptimize(text);
                     auto* top = new kxCPanel(nullptr, false);
                     top->SetName("BenchTop");
                     // The top panel goes one layer above the current top layer. Its children go
                     // one layer above it.
                     top->SetLayer(gWindowManager->GetTopLayer() + 1);
                     top->SetPosition({512, 384});
                     for (int i = 0; i < kPanels + kButtons; ++i)
                     {
                         const TVec2i at = LayoutWorld::Place(i);
                         kxCWindow* element;
                         if (i < kPanels)
                         {
                             auto* panel = new kxCPanel(top, false);
                             panel->LoadTexture("gui/panel.png", top->GetLayer() + 1, false);
                             element = panel;
                         }
                         else
                         {
                             auto* button = new kxCButton(top, false);
                             button->SetLayer(top->GetLayer() + 1);
                             button->LoadImages(top->GetLayer() + 1, "gui/up.png", "gui/over.png",
                                                "gui/down.png");
                             element = button;
                         }
                         element->SetName(TString::Format("Element%d", i));
                         // The position is 512, 384 plus Place's offset. For example, element 0
                         // lands at (32, 24).
                         element->SetPosition({512 + at.x, 384 + at.y});
                     }
                     // The top window is added to the scene once, after all 200 children are
                     // attached.
                     top->AddToScene();
                     return static_cast<kxCWindow*>(top);
                 });
}

} // namespace

BENCHMARK(LoadLayoutFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(CreateWindowsInCode)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* pairs[][2] = {{"LoadLayoutFile", "CreateWindowsInCode"}};
    bench::PrintRatios(reporter, pairs, std::size(pairs),
                       "ratio of a 200-element layout load to making the same windows in code "
                       "(time per layout)",
                       16, 20);
    benchmark::Shutdown();
    return 0;
}
