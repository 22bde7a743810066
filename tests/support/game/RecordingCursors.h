#pragma once

// The game's cursor manager for a test: it draws nothing and notes "show", "hide" and
// "misclick" in its own list, or in a log the test shares with its other recorders so that
// the order across them shows. The kind and frame it reports are the test's to set.

#include "game/framework/kxICursorManager.h"

#include <string>
#include <vector>

namespace gametest
{

class RecordingCursors : public TS50::kxICursorManager
{
public:
    RecordingCursors() = default;
    explicit RecordingCursors(std::vector<std::string>& sharedLog) : log(&sharedLog) {}
    RecordingCursors(const RecordingCursors&) = delete;
    RecordingCursors& operator=(const RecordingCursors&) = delete;

    void CountMisclick() override { log->push_back("misclick"); }
    void ShowCursor(bool show, const TS50::TVec2i&) override
    {
        shown = show;
        log->push_back(show ? "show" : "hide");
    }
    bool IsCursorShown() override { return shown; }
    void ResetCursorForLevel() override {}
    void SetEntityCursor(TS50::kxIEntity*, const TS50::TVec2i&) override {}
    void SetDefaultCursor(const TS50::TVec2i&) override {}
    void ShowRollOver(TS50::kxIEntity*, const TS50::TVec2i&) override {}
    int GetCurrentKind() const override { return kind; }
    int GetCursorFrame() override { return frame; }

    std::vector<std::string> calls;
    std::vector<std::string>* log = &calls;
    bool shown = true;
    int kind = 1;
    int frame = 0;
};

} // namespace gametest
