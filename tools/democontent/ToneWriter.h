#pragma once

// The sounds of content/sounds.txt: short distinct tones, encoded as Ogg Vorbis. A line reads
//   <path> <seconds> <voice> <frequency>...
// The frequencies play one after another, each for an equal share of the time. Voices: "sine"
// (plain, soft ends), "chime" (bell-like, decaying overtones), "buzz" (hard, for refusals),
// "sweep" (glides from the first frequency to the last), "music" (stereo notes, gentle swell).

#include <string>
#include <vector>

namespace democontent
{

// False with a message on a bad description or an encoder failure.
bool MakeTone(const std::vector<std::string>& words, std::vector<unsigned char>* ogg,
              std::string* error);

} // namespace democontent
