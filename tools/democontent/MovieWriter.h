#pragma once

// The movies of content/movies.txt, encoded as Ogg Theora. A line reads
//   <path.ogv> <seconds> <width> <height> <colour>...
// The colours take equal shares of the time; each share shows that colour as a gradient with
// a light disc crossing it, so a player can tell the frames apart.

#include <string>
#include <vector>

namespace democontent
{

bool MakeMovie(const std::vector<std::string>& words, std::vector<unsigned char>* ogv,
               std::string* error);

} // namespace democontent
