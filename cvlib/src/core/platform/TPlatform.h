#pragma once

// The engine's application root: one per process, made by the engine main after the platform
// object. Its constructor finishes the engine's start-up and its destructor is the engine's
// shutdown; in between it is the front door to the platform object's services.

#include "core/platform/TString.h"
#include "core/platform/TTaskList.h"

#include <cstdint>
#include <memory>

namespace TS50
{

class TPlatformData;
class TWindowManager;
class TAssetManager;
class TStringTable;
class TTexture;

// A 16-byte unique identifier.
struct TGuid
{
    uint32_t words[4] = {0, 0, 0, 0};
};

class TPlatform
{
public:
    explicit TPlatform(TPlatformData* platformData);
    ~TPlatform();
    TPlatform(const TPlatform&) = delete;
    TPlatform& operator=(const TPlatform&) = delete;

    static TPlatform* Instance();
    static void DeleteInstance();

    TPlatformData* GetPlatformData() const { return mPlatformData; }

    // Milliseconds since the platform object was made, less the time a portal kept the game
    // paused (unsigned, wrapping).
    unsigned GetTimer() const;
    void Sleep(int milliseconds);
    // Posts the quit message with that exit code.
    void Quit(int exitCode);
    // Called before a "DX Error" line when video memory ran out; nothing to do here.
    void OnOutOfVideoMemory() {}

    TWindowManager* GetWindowManager() const;
    TAssetManager* GetAssetManager() const;
    TStringTable* GetStringTable() const;
    TTaskList* GetTaskList() const;
    // The list owns the task from then on.
    void AddTask(TTask* task);
    // Takes the task out without deleting it; false when it is not in the list.
    bool RemoveTask(TTask* task);
    // The root's own list (nothing in the engine adds to it; the device reset runs it).
    TTaskList& GetOwnTaskList() { return mTasks; }

    void SetDisplayMode(int width, int height, bool fullscreen, bool keepAspect, int multisample);
    // Any pointer may be null.
    void GetDisplayMode(int* width, int* height, bool* fullscreen, bool* keepAspect,
                        int* multisample) const;
    bool IsFullscreen() const;
    bool CanRunWindowed() const;
    // False (and no change) when a window of the game size would not fit the desktop.
    bool SetFullscreen(bool fullscreen);

    void ShowCursor(bool visible);
    void SetCursor(const std::shared_ptr<TTexture>& image, int hotX, int hotY);
    // Sets the current cursor image again (after something else showed the system's).
    void ReapplyCursor() { SetCursor(mCursor, mCursorHotX, mCursorHotY); }
    bool IsDeviceReady() const;

    bool SetClipboardText(const TString& text);
    TString GetClipboardText();
    void OpenUrl(const TString& url);
    void SetDialogBoxMode(bool on);

    void CreateGuid(TGuid* out);
    // The local time formatted with strftime conversions; empty when the format gives nothing.
    TString FormatLocalTime(const TString& format);
    int RandRange(int a, int b);
    float RandFloat();

private:
    TTaskList mTasks;
    TPlatformData* mPlatformData = nullptr;
    std::shared_ptr<TTexture> mCursor;
    int mCursorHotX = 0;
    int mCursorHotY = 0;
};

} // namespace TS50
