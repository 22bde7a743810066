#include "core/model3d/collada/DaeDocument.h"

#include "core/files/TFile.h"
#include "core/platform/Log.h"

#include <string>

namespace TS50
{

const TiXmlElement* LoadDaeDocument(const TString& fileName, TXmlDocument* document, int64_t* bytes)
{
    TFile* file = FileOpen(fileName, kFileRead);
    if (!file)
        return nullptr;
    if (bytes)
        *bytes = file->GetSize();
    document->SetValue(fileName.CStr());
    const bool parsed = document->LoadFromFile(file);
    FileClose(file);

    const TiXmlElement* root = document->RootElement();
    if (!root)
    {
        DebugLog(TString::Format("ERROR: Collada File %s has no root element.", fileName.CStr()));
        return nullptr;
    }
    if (std::string(root->Value()) != "COLLADA")
    {
        DebugLog(
            TString::Format("ERROR: Collada File %s missing 'COLLADA' element.", fileName.CStr()));
        return nullptr;
    }
    // The parser keeps the elements it read before an error, so a cut-off file still has a
    // root; built from that it would load as a whole document that lost its tail.
    if (!parsed)
    {
        DebugLog(TString::Format("ERROR: Collada File %s does not parse: %s (line %d, column %d).",
                                 fileName.CStr(), document->ErrorDesc(), document->ErrorRow(),
                                 document->ErrorCol()));
        return nullptr;
    }
    return root;
}

} // namespace TS50
