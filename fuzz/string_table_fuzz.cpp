// A string-table file (spreadsheet XML, plain or packed) loaded by name, then every label it
// holds looked up with two arguments, so each text's escapes are expanded.
#include "FuzzInput.h"
#include "core/files/TStringTable.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TS50;
    fuzz::TFuzzFile input("fuzz_strings.xml", data, size);
    TStringTable table;
    table.SetQuiet(true);
    table.Load(TString("fuzz_strings.xml"));
    std::vector<TString> labels;
    for (const auto& entry : table.GetEntries())
        labels.push_back(entry.first);
    for (const TString& label : labels)
        table.GetString(label, TString("%1%"), TString("%%"));
    TStringMap flash;
    table.GetFlashStrings(flash);
    return 0;
}
