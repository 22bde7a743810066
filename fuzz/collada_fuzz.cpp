// A COLLADA document read from an engine file: every pass of the reader, then every material
// the document's primitives name resolved to its effect.
#include "FuzzInput.h"
#include "core/model3d/T3dEffect.h"
#include "core/model3d/collada/DaeDocument.h"
#include "core/model3d/collada/TDaeReader.h"

#include <tinyxml.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::TFuzzFile input("fuzz.dae", data, size);
    TS50::TXmlDocument document;
    const TiXmlElement* root = TS50::LoadDaeDocument("fuzz.dae", &document);
    if (!root)
        return 0;
    TS50::TS50::TDaeReader reader("fuzz", root);
    reader.Run();
    for (const auto& [id, entries] : reader.GetEntriesByGeometry())
        for (const TS50::TDaeMeshEntry& entry : entries)
            reader.ResolveMaterial(entry.material);
    return 0;
}
