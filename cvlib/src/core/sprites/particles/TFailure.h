#pragma once

// The particle compiler's reporter. Tests and tools replace it to collect what the effect
// scripts did wrong; the default writes to the log.

#include "core/platform/TString.h"

namespace TS50
{

class TFailure
{
public:
    virtual ~TFailure() = default;
    // "file(line): message"
    virtual void Report(const TString& message, int line, const TString& sourceFile);
    virtual void Message(const TString& text);
};

// Never null: setting null brings back the default reporter.
extern TFailure* gFailureReporter;
void SetFailureReporter(TFailure* reporter);

} // namespace TS50
