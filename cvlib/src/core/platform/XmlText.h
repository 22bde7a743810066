#pragma once

// Parsing XML text that came from outside (files, packs, settings) with the XML library.

#include <string>
#include <tinyxml.h>

namespace TS50
{

// Parses the text into the document; the result is the document's error state. The library
// steps over a multi-byte UTF-8 character by its lead byte without looking at the bytes it
// skips, so a text that ends on such a lead made it read past the end of its buffer: the
// text is parsed with NUL bytes after it, where every such step lands. A text nested deeper
// than kMaxXmlNesting elements is not parsed: the document is left empty with the library's
// error "Error parsing Element." and a log line naming it by its value (a file's name).
void ParseXmlText(TiXmlDocument* document, std::string text,
                  TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);

} // namespace TS50
