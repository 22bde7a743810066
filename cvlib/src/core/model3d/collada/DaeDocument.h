#pragma once

// Opening a COLLADA file: the XML is read through the engine's file layer and must have a
// "COLLADA" root element.

#include "core/files/TXmlDocument.h"
#include "core/platform/TString.h"

namespace TS50
{

// The document's "COLLADA" element; null when the file cannot be opened (nothing logged), has
// no root element, has a root of another name or does not parse to its end (each logged).
const TiXmlElement* LoadDaeDocument(const TString& fileName, TXmlDocument* document);

} // namespace TS50
