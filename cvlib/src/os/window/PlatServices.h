// Desktop services of the window layer: message box, clipboard, links, programs, display
// power, clocks.
#pragma once

#include "os/window/PlatDefs.h"

#include <cstdint>
#include <string>

// An error message box; waits until the user closes it. False when no box can be shown.
bool PlatErrorBox(PlatWindow owner, const std::string& caption, const std::string& text);

// Clipboard text, UTF-8 both ways (a window must exist). Empty text when there is none.
bool PlatSetClipboardText(const std::string& text);
std::string PlatGetClipboardText();

// Links may only be web pages and mail addresses: the scheme must be http, https or mailto
// (any case) and the text holds no control characters. Anything else (file:, script
// schemes, plain paths) is refused, since the handler would open or run it.
bool PlatIsAllowedUrl(const std::string& url);
// Opens an allowed link with the desktop's default handler.
bool PlatOpenUrl(const std::string& url);
// Opens an allowed link with the given program (found on the PATH when it has no slash).
bool PlatOpenUrlWith(const std::string& program, const std::string& url);
// Starts a program with exactly one argument, as an argument vector: no shell ever sees
// either text. Does not wait for the program.
bool PlatRunProgram(const std::string& program, const std::string& argument);

// Keeps the display from blanking (and the screen saver off) while on.
void PlatKeepDisplayOn(bool on);

// Milliseconds of a monotonic clock in 32 bits; wraps after about 49.7 days.
std::uint32_t PlatGetTickCount();
// High-resolution monotonic counter and its ticks per second.
std::int64_t PlatGetPerformanceCounter();
std::int64_t PlatGetPerformanceFrequency();
void PlatSleep(unsigned milliseconds);
