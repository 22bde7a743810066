// Layout files as the window manager reads and builds them: the input is read as an asset file,
// may include itself (a cycle) and define styles; every token comes out with a key, and the
// window tree it builds is loaded, attached and closed again. No renderer runs, so images and
// fonts are missing: the windows are built all the same.

#include "FuzzInput.h"
#include "game/framework/gui/kxCKeyInputHandler.h"
#include "game/framework/gui/kxCLayoutTokeniser.h"
#include "game/framework/gui/kxCWindow.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxIScene.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TS50;
    static const bool started = []
    {
        kxCKeyInputHandler::Create();
        kxCWindowManager::Create(std::make_shared<kxIScene>());
        return true;
    }();
    (void)started;

    fuzz::TFuzzFile file("fuzz/layout.txt", data, size);
    std::vector<LayoutToken> tokens;
    LayoutStyleTable styles;
    kxCLayoutTokeniser().TokeniseFile("fuzz/layout.txt", tokens, styles);
    for (const LayoutToken& token : tokens)
        if (token.key.IsEmpty())
            std::abort();

    kxCWindow* window = gWindowManager->LoadLayout("fuzz/layout.txt", true, gRootWindow);
    gWindowManager->UpdateWindows(16);
    if (window && window->GetParent() != gRootWindow)
        std::abort();
    gWindowManager->CloseWindow(false, window);
    if (!gRootWindow->GetChildren().empty())
        std::abort();
    return 0;
}
