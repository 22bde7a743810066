#pragma once

// How deep a parsed XML document nests its elements, measured without recursion, so that a
// test or fuzz target can hold it against the engine's nesting scan whatever the depth.

#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// The number of elements on the longest path from the top of the document down; 0 for none.
inline size_t XmlTreeDepth(const TiXmlDocument& document)
{
    size_t deepest = 0;
    std::vector<std::pair<const TiXmlElement*, size_t>> open;
    for (const TiXmlElement* top = document.FirstChildElement(); top;
         top = top->NextSiblingElement())
        open.emplace_back(top, 1);
    while (!open.empty())
    {
        const auto [element, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        for (const TiXmlElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement())
            open.emplace_back(child, depth + 1);
    }
    return deepest;
}
