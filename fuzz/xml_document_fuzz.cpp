// An XML document loaded from an engine file, packed or plain, then printed back. The same
// bytes also check the nesting scan against the XML library: the library never parses deeper
// than the scan found, read as UTF-8 or with the encoding left open.
#include "FuzzInput.h"
#include "core/files/TFile.h"
#include "core/files/TXmlDocument.h"
#include "core/platform/XmlNesting.h"
#include "tests/support/XmlTreeDepth.h"

#include <cstdlib>
#include <string>

namespace
{

void CheckNestingScan(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text.append(4, '\0');
    for (TiXmlEncoding encoding : {TIXML_ENCODING_UNKNOWN, TIXML_ENCODING_UTF8})
    {
        const size_t scanned = TS50::XmlNestingDepth(text, encoding, TS50::kMaxXmlNesting);
        if (scanned > TS50::kMaxXmlNesting)
            continue;
        TiXmlDocument document;
        document.Parse(text.c_str(), nullptr, encoding);
        if (XmlTreeDepth(document) > scanned)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::TFuzzFile input("fuzz.xml", data, size);
    TS50::TXmlDocument doc("fuzz.xml");
    if (doc.LoadFile())
        doc.SaveToString();
    CheckNestingScan(data, size);
    return 0;
}
