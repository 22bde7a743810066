// The machine's hardware report: "dxdiag.xml", the file the engine reads its hardware
// summary from. Written in-process from uname, /etc/os-release, /proc, the GL driver's
// strings, the desktop's display mode and the audio device; "n/a" where this system has no
// value for an element.
#pragma once

#include <string>

namespace TS50
{

// The report's text. Reads the display and the GL driver, so it runs on the thread that
// started the video system. The engine writes it into the folder that "collectspecs" names.
std::string GfxBuildHardwareReport();

} // namespace TS50
