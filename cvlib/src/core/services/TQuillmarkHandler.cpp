/*
 * Writes metrics blocks as lines appended to the output file and quotes each field for the
 * comma-separated format.
 */
#include "core/services/TQuillmarkHandler.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace TS50
{

TQuillmarkHandler::TQuillmarkHandler(std::shared_ptr<TMetricsClock> clock)
    : TMetricsGameStateHandler(std::move(clock))
{
}

TQuillmarkHandler::~TQuillmarkHandler()
{
    FinishRun();
}

void TQuillmarkHandler::OutputBlock(TStatusBlock& block, TMetricsState& state)
{
    const std::time_t now = state.clock->GetTime();
    std::tm local{};
    localtime_r(&now, &local);
    std::string line = block.name.CStr();
    char stamp[96];
    // The stamp adds the date, the time and the whole play seconds, so 125400 ms of total play
    // gives 125.
    std::snprintf(stamp, sizeof stamp, ",%02d.%02d.%04d,%02d:%02d:%02d,%d", local.tm_mday,
                  local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(state.TotalPlayMs() / 1000));
    line += stamp;
    for (const auto& value : block.values)
    {
        line += ',';
        line += QuoteMetricsField(value->Get(state)).CStr();
    }
    line += "\r\n";

    // A file that cannot be opened loses the line; nothing is shown to the player.
    std::FILE* file = std::fopen(state.outputPath.CStr(), "ab");
    if (!file)
        return;
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
}

TString QuoteMetricsField(const TString& value)
{
    const char* text = value.CStr();
    // An empty value has no leading digit and becomes a pair of quotes; 42 stays bare, 4,2 is
    // enclosed in quotes, and an inner quote is doubled.
    const bool bare = text[0] >= '0' && text[0] <= '9' && !std::strpbrk(text, ",\"\r\n");
    if (bare)
        return value;
    std::string out = "\"";
    for (const char* c = text; *c; ++c)
    {
        out += *c;
        if (*c == '"')
            out += '"';
    }
    out += '"';
    return TString(out.data(), static_cast<int>(out.size()));
}

} // namespace TS50
