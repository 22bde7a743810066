// The metrics handler the engine installs: it appends each block as one comma-separated line
// to "metrics.txt": the block name, the local date and time, the total play seconds and the
// block's values.
#pragma once

#include "core/services/TMetricsGameStateHandler.h"

namespace TS50
{

class TQuillmarkHandler : public TMetricsGameStateHandler
{
public:
    explicit TQuillmarkHandler(std::shared_ptr<TMetricsClock> clock = MakePlatformMetricsClock());
    ~TQuillmarkHandler() override;

    void OutputBlock(TStatusBlock& block, TMetricsState& state) override;
};

// One field of a line: inner double quotes doubled, and the whole enclosed in double quotes
// unless it is a number-like text (first character a digit) that holds no comma, double quote
// or line break.
TString QuoteMetricsField(const TString& value);

} // namespace TS50
