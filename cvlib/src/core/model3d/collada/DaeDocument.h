#pragma once

// Opening a COLLADA file: the XML is read through the engine's file layer and must have a
// "COLLADA" root element.

#include "core/files/TXmlDocument.h"
#include "core/model3d/collada/TDaePrimitiveMesh.h"
#include "core/platform/TString.h"

#include <memory>
#include <vector>

namespace TS50
{

class TSkeletalAnimation;

// What one load of a COLLADA file built, for the container to take over and register under
// its base name.
struct TDaeLoad
{
    // False when the file did not open or is no COLLADA document: nothing was read.
    bool read = false;
    // False when a pass met something it could not read; what was built is kept.
    bool ok = false;
    std::vector<std::shared_ptr<TDaePrimitiveMesh>> meshes;
    std::vector<std::shared_ptr<TSkeletalAnimation>> animations;
};

// Reads the file and runs every pass of a reader over it.
TDaeLoad LoadDaeFile(const TString& fileName);

// The document's "COLLADA" element; null when the file cannot be opened (nothing logged), has
// no root element (XML that does not parse included) or a root of another name (both logged).
const TiXmlElement* LoadDaeDocument(const TString& fileName, TXmlDocument* document);

// The name a container's items are registered under: the file name without "?" options,
// "<item>" part and ".dae" or ".k3d" extension.
TString DaeBaseName(const TString& fileName);

} // namespace TS50
