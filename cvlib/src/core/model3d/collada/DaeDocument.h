#pragma once

// Opening a COLLADA file: the XML is read through the engine's file layer and must have a
// "COLLADA" root element.

#include "core/files/TXmlDocument.h"
#include "core/platform/TString.h"

#include <cstdint>

namespace TS50
{

// The document's "COLLADA" element; null when the file cannot be opened (nothing logged), has
// no root element, has a root of another name or does not parse to its end (each logged).
// bytes, when given, receives the size of the file.
const TiXmlElement* LoadDaeDocument(const TString& fileName, TXmlDocument* document,
                                    int64_t* bytes = nullptr);

} // namespace TS50
