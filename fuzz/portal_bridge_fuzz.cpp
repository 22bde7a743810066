// The portal bridge fed whatever a host and a game could send it. Input: one byte choosing
// the editions (bit 0 orv, bit 1 vastrel, bit 2 wex, bit 3 host mode), then one line per step:
// "key=value" writes a game-state key ("windowmessage" carries the host's events, "cmdline"
// the command line), "?key" reads one, "@N" lets N milliseconds pass, "!" asks the game's
// questions. Every message the host gets must fit its 256-byte buffer and read back whole;
// the host's own reading of the pieces is fed the raw input too.

#include "FuzzInput.h"
#include "core/platform/EngineServices.h"
#include "core/platform/TGameState.h"
#include "core/services/PortalBridge.h"
#include "core/services/PortalPlatform.h"
#include "os/host/HostMessagePort.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace TS50;

namespace
{

uint32_t gTick = 0;
bool gHostMode = false;

void Quiet() {}

void InstallFuzzPlatform()
{
    TPortalPlatform& platform = PortalPlatform();
    platform.tickCount = [] { return gTick; };
    platform.isHostMode = [] { return gHostMode; };
    platform.hostWindow = [] { return PlatWindow(nullptr); };
    platform.showPauseCursor = Quiet;
    platform.restoreGameCursor = Quiet;
    platform.releaseMouseCapture = Quiet;
    TClock::SetTimeSource([] { return gTick; });
    EngineServices().sound.getVolume = [](int) { return 1.0f; };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<HostMessagePiece> raw;
    for (size_t i = 0; i + 8 <= size; i += 8)
        raw.push_back({uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 |
                           uint32_t(data[i + 2]) << 16 | uint32_t(data[i + 3]) << 24,
                       uint32_t(data[i + 4]) | uint32_t(data[i + 5]) << 8 |
                           uint32_t(data[i + 6]) << 16 | uint32_t(data[i + 7]) << 24});
    JoinHostMessages(raw);

    fuzz::TFuzzBytes input(data, size);
    const uint8_t editions = input.Byte();
    const std::string steps = input.Rest();

    InstallFuzzPlatform();
    gTick = 1000000;
    gHostMode = (editions & 8) != 0;
    HostMessageRecorder host;
    PlatSetHostMessagePort(&host);
    TGameState* state = new TGameState();
    if (editions & 1)
        EnableOrvPortal();
    if (editions & 2)
        EnableVastrelPortal();
    if (editions & 4)
        EnableWexPortal();

    fuzz::ForEachLine(steps,
                      [&](const std::string& line)
                      {
                          if (line[0] == '@')
                              gTick += static_cast<uint32_t>(
                                  std::strtoul(line.c_str() + 1, nullptr, 10));
                          else if (line[0] == '?')
                              state->GetState(line.c_str() + 1);
                          else if (line[0] == '!')
                          {
                              state->QueryRestartMode();
                              state->QueryJumpToMenu();
                              state->QueryMuteGame();
                          }
                          else
                          {
                              const auto [key, value] = fuzz::SplitKeyValue(line);
                              state->SetState(key.c_str(), value.c_str());
                          }
                      });

    // Whole messages only: every text ends in its last piece and fits the host's buffer.
    size_t pieces = 0;
    for (const std::string& text : host.Texts())
    {
        if (text.size() > 255)
            std::abort();
        pieces += text.size() / 8 + 1;
    }
    if (pieces != host.Pieces().size())
        std::abort();

    TGameState::DeleteInstance();
    PlatSetHostMessagePort(nullptr);
    ResetPortalState();
    return 0;
}
