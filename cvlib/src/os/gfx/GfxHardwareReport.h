// The machine's hardware report: "dxdiag.xml", the file the engine reads its hardware
// summary from. Written in-process from uname, /etc/os-release, /proc, the GL driver's
// strings, the desktop's display mode and the audio device; "n/a" where this system has no
// value for an element.
#pragma once

#include <string>

namespace TS50
{

// Writes folder + "/dxdiag.xml", replacing an older report only when the new one is complete
// (a reader never sees half a file). False (logged) when the folder cannot take the file; no
// file is left behind then. Reads the display and the GL driver, so it runs on the thread
// that started the video system.
bool GfxWriteHardwareReport(const std::string& folder);

} // namespace TS50
