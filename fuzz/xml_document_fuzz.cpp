// An XML document loaded from an engine file, packed or plain, then printed back.
#include "FuzzInput.h"
#include "core/files/TFile.h"
#include "core/files/TXmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::TFuzzFile input("fuzz.xml", data, size);
    TS50::TXmlDocument doc("fuzz.xml");
    if (doc.LoadFile())
        doc.SaveToString();
    return 0;
}
