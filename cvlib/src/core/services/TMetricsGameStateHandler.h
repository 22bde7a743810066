// The game-state handler that records how the game is played. The game defines named blocks
// of values through game-state keys ("begin-status", "begin-session", "begin-elapsed(N)",
// "add-state", "add-timer", "add-value", "end-..."); every other key updates its timer and its
// last value. A status block is written when its definition closes, a session block at
// shutdown, an elapsed block once the total play time reaches its minutes. How a block is
// written is up to the subclass.
#pragma once

#include "core/platform/TGameStateHandler.h"
#include "core/services/TMetricsState.h"

#include <map>
#include <memory>
#include <string>

namespace TS50
{

class TMetricsGameStateHandler : public TGameStateHandler
{
public:
    explicit TMetricsGameStateHandler(std::shared_ptr<TMetricsClock> clock);
    ~TMetricsGameStateHandler() override;

    bool OnSetState(const char* key, const char* value) override;
    const char* OnGetState(const char* key, const char* value) override;
    bool QueryRestartMode() override;
    bool QueryJumpToMenu() override;
    bool QueryMuteGame() override;
    bool QueryGamePaused() override;
    // Writes every session block, in name order.
    void OnShutdown() override;

    virtual void OutputBlock(TStatusBlock& block, TMetricsState& state) = 0;
    // Writes a line of the block "TQuillmarkHandlerError" with the message as its one field.
    void ReportError(TString message);

    // Writes every elapsed block whose minutes the total play time has reached.
    void StepElapsedBlocks();

    const TMetricsState& GetState() const { return mState; }
    bool IsReady() const { return mReady; }

protected:
    // The end of the run, for the subclass's destructor (blocks cannot be written from this
    // class's own): the elapsed blocks due, the total play time into "time.dat", and the two
    // lines of the machine's hardware summary.
    void FinishRun();

private:
    bool OnOrdinaryKey(const char* key, const char* value);
    bool ProcessBlock(const char* key, const char* value);
    void BeginElapsedBlock(const char* key, const char* value);
    void UpdateTimer(const char* key, const char* value);
    void SetDataFolder(const TString& folder);
    void SetOutputFile(const TString& name);
    void LoadElapsedBase();
    void SaveElapsedBase();
    void WriteComputerSpecs();
    uint32_t TotalMinutes() const { return mState.TotalPlayMs() / 60000; }

    TMetricsState mState;
    bool mReady = false;
    std::map<TString, TStatusBlock> mSessionBlocks;
    std::map<int, TStatusBlock> mElapsedBlocks;
    // The status block being defined; written and dropped when its definition closes.
    std::unique_ptr<TStatusBlock> mStatusBlock;
    bool mRunFinished = false;
    std::string mGetStateText;
};

} // namespace TS50
