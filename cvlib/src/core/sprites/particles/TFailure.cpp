/*
 * Holds the particle compiler's reporter pointer, which starts at a default that logs each report
 * as "file(line): message". SetFailureReporter installs another reporter, and passing null puts
 * the default back.
 */
#include "core/sprites/particles/TFailure.h"

#include "core/platform/Log.h"

namespace TS50
{

namespace
{
TFailure gDefaultReporter;
}

TFailure* gFailureReporter = &gDefaultReporter;

void TFailure::Report(const TString& message, int line, const TString& sourceFile)
{
    DebugLog(TString::Format("%s(%d): %s", sourceFile.CStr(), line, message.CStr()));
}

void TFailure::Message(const TString& text)
{
    DebugLog(TString::Format("%s", text.CStr()));
}

void SetFailureReporter(TFailure* reporter)
{
    gFailureReporter = reporter ? reporter : &gDefaultReporter;
}

} // namespace TS50
