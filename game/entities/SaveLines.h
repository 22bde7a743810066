#pragma once

// Reading and writing the lines of a component in the level save text. Readers take their
// values off the front of the text and refuse to go past its end: a text cut short (by a
// damaged save) fails the read and leaves the text as it was, so no loader waits for a line
// that never comes.

#include "core/platform/TString.h"

#include <string_view>

namespace TS50
{

// Appends "1\n" or "0\n".
void WriteBoolLine(bool value, TString& text);
// The next line read as a decimal integer, true when not 0. False when text has no complete
// line or the line is not a number.
bool ReadBoolLine(TString& text, bool& out);

// The lines of a component that plays a file: its active flag, then the file name.
void WriteFlagAndFile(bool active, const TString& file, TString& text);
// False, with a log line naming the component, when either line is missing or damaged.
bool ReadFlagAndFile(TString& text, bool& active, TString& file, const char* component);

// Takes the text up to the next delimiter (which is dropped) into token. False, with text
// unchanged, when the delimiter does not occur.
bool TakeToken(const char* delimiter, TString& text, TString& token);
bool TakeLine(TString& text, TString& line);
// Takes a token and reads it as a decimal int (an optional "-" and digits, nothing else).
// False for a missing delimiter, something other than a number, or a number beyond int; the
// text loses the token only when it was read.
bool TakeInt(const char* delimiter, TString& text, int& out);

// Reads the whole of text as a decimal int of digits and an optional leading "-"; false for
// anything else, an empty text or a number beyond int.
bool ParseInt(const TString& text, int& out);

// Reads the whole of text as an unsigned 32-bit decimal number (digits only); false for
// anything else, an empty text or a number beyond 32 bits.
bool ParseUnsigned(std::string_view text, unsigned& out);

// Logs that a component's lines ended early or were damaged.
void LogBadSaveLines(const char* component, const char* what);

} // namespace TS50
