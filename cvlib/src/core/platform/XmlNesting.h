#pragma once

// How deep the XML library nests the elements of a text, found before it parses. The library
// reads the content of an element by calling itself, so a text nested deep enough runs the
// thread out of stack inside the parse, before anything could look at the tree. The scan
// steps through the text as the library does (tags, attribute values, comments, character
// data, entities, the bytes a UTF-8 lead byte takes with it), one element deeper at each start
// tag that has content and one shallower at each end tag, with a counter instead of a stack.

#include <cstddef>
#include <string>

#include <tinyxml.h>

namespace TS50
{

// Documents nested deeper than this are not parsed: far deeper than any document the engine
// reads, and far less than the stack of any engine thread holds.
constexpr size_t kMaxXmlNesting = 1000;

// The deepest nesting of elements the library reaches when it parses text with the given
// encoding; the scan stops once it passes limit. text is the buffer the library is given, its
// NUL padding included. Where the library stops at an error the scan may go on, so the figure
// is never less than the depth the library reaches.
size_t XmlNestingDepth(const std::string& text, TiXmlEncoding encoding, size_t limit);

} // namespace TS50
