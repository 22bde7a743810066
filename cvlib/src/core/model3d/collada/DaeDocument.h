#pragma once

// Opening a COLLADA file: the XML is read through the engine's file layer and must have a
// "COLLADA" root element.

#include "core/files/TXmlDocument.h"
#include "core/platform/TString.h"

namespace TS50
{

// The document's "COLLADA" element; null when the file cannot be opened (nothing logged), has
// no root element (XML that does not parse included) or a root of another name (both logged).
const TiXmlElement* LoadDaeDocument(const TString& fileName, TXmlDocument* document);

} // namespace TS50
