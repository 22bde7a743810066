#pragma once

// The picture language of content/images.txt and of the scene layers.
//
// A picture is a list of operations separated by "|", each a word and its numbers:
//   fill #c | vgradient #top #bottom | hgradient #left #right | shade strength
//   rect|ellipse|diamond|triangle  cx cy w h #c
//   ring|cross  cx cy w h thickness #c        gear  cx cy w h teeth #c
// A scene layer names one shape that fills its own box: gradient (colours "#top/#bottom"),
// rect, ellipse, ring, diamond, triangle, gear or cross.

#include "tools/democontent/Canvas.h"

#include <string>
#include <vector>

namespace democontent
{

// words[first..] hold the operations. False with a message on an unknown word or a bad number.
bool DrawOperations(const std::vector<std::string>& words, size_t first, Canvas* canvas,
                    std::string* error);

// The picture of one scene layer: a canvas of w x h with the shape filling it.
bool DrawLayerShape(const std::string& shape, const std::string& colours, Canvas* canvas,
                    std::string* error);

} // namespace democontent
