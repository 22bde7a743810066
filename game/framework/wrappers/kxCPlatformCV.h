#pragma once

// The game's platform object over the engine, and the factories through which the game makes
// its files, sprites, colours, text, animations, scenes and fonts.

#include "core/platform/TString.h"
#include "game/framework/kxIPlatform.h"

#include <memory>

namespace TS50
{

class kxIFile;
class kxISprite;
class kxIParticleSprite;
class kxITextSprite;
class kxIAnimatingSprite;
class kxIColour;
class kxIScene;
class kxIFont;
class kxIMovie;
struct TextSpriteDesc;

class kxCPlatformCV : public kxIPlatform
{
public:
    // gPlatform, made on first use.
    static kxIPlatform* Instance();
    // The game's shutdown.
    static void DeleteInstance();

    int ReservedA() override { return 0; }
    int ReservedB() override { return 0; }
    void OnWindowManagerCreated() override {}
    void OnGameUpdated(kxCWindow*) override {}
    void OpenUrl(TString target) override;
    void ShowSystemCursor(bool visible) override;
    TString GetDefaultPlayerName(TString, TString, int) override { return "Alex"; }
    TString GetPlatformText() override { return "TO DO!"; }
    int ReservedC() override { return 0; }
    bool CanSave() override { return true; }
    int GetSavingMinTime() override { return 0; }
    TString GetSavingMessage() override { return TString(); }
    bool UseCustomCursor() override { return true; }
    bool IsTouchInput() override { return false; }
    bool HasKeyboard() override { return true; }
    bool IsReadyAtStartup() override { return true; }
    void PollStartup() override {}
    bool IsStartupDone() override { return true; }
    void SeedRandom() override;
    bool AfterDraw() override { return true; }
    void ScaleCoordinate(int&) override {}
    bool SetFullscreen(bool fullscreen) override;
    void* Identity(void* p) override { return p; }
    int OnBeforeSceneCreated() override { return 0; }
    TStringTable* GetStringTable() override;

    // A new engine-backed file, closed, on the asset side.
    static std::shared_ptr<kxIFile> CreateFile();
    // An empty image sprite: nothing shows until it is loaded.
    static std::shared_ptr<kxISprite> CreateSprite();
    static std::shared_ptr<kxIParticleSprite> CreateParticleSprite(TString fxFile);
    static std::shared_ptr<kxITextSprite> CreateTextSprite(const TextSpriteDesc& desc);
    static std::shared_ptr<kxIAnimatingSprite> CreateAnimatingSprite(TString animationFile,
                                                                     int layer);
    static std::shared_ptr<kxIColour> CreateColour(float r, float g, float b, float a);
    static std::shared_ptr<kxIScene> CreateScene();
    // A full-screen movie that starts at once; finished at once when the file does not exist.
    static std::shared_ptr<kxIMovie> CreateMovie(TString file);
    // One font per (file, size) for the whole run.
    static std::shared_ptr<kxIFont> GetFont(TString file, int size);
    static void ClearFontCache();
};

extern kxCPlatformCV* gPlatform;

// The text the engine's string table gives for a label it lacks.
TString GetMissingStringMarker();

} // namespace TS50
