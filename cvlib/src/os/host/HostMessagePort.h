// Text messages to the window of a portal's host program. The host reads a message as a
// series of user messages of 8 bytes each: bytes 0-3 of a piece are wParam and bytes 4-7
// lParam, little-endian; the text's zero byte ends it in its last piece.
//
// No portal host program runs on this platform, so the layer's own port reports "not
// available"; a recorder stands in for the host where tests follow what the engine sends.
#pragma once

#include "os/window/PlatDefs.h"

#include <cstdint>
#include <string>
#include <vector>

struct HostMessagePiece
{
    std::uint32_t wParam = 0;
    std::uint32_t lParam = 0;
};

class HostMessagePort
{
public:
    virtual ~HostMessagePort() = default;
    // Posts one piece to the host window; false when it cannot go.
    virtual bool Post(PlatWindow host, HostMessagePiece piece) = 0;
};

// The platform's port: posts nothing and says so in the log, once per process.
class UnavailableHostMessagePort : public HostMessagePort
{
public:
    bool Post(PlatWindow host, HostMessagePiece piece) override;
};

// Keeps every piece posted to it, in order.
class HostMessageRecorder : public HostMessagePort
{
public:
    bool Post(PlatWindow host, HostMessagePiece piece) override;

    const std::vector<HostMessagePiece>& Pieces() const { return mPieces; }
    // The texts the pieces spell, as the host reads them.
    std::vector<std::string> Texts() const;
    void Clear() { mPieces.clear(); }

private:
    std::vector<HostMessagePiece> mPieces;
};

// Cuts a text and its zero byte into pieces; the bytes after the zero byte are zero.
std::vector<HostMessagePiece> SplitHostMessage(const std::string& text);
// The texts spelt by a series of pieces: each ends at a zero byte, the rest of that piece is
// skipped; a text still open after the last piece is left out.
std::vector<std::string> JoinHostMessages(const std::vector<HostMessagePiece>& pieces);

// Where messages go: the platform's port until another is set; null sets the platform's back.
HostMessagePort& PlatHostMessagePort();
void PlatSetHostMessagePort(HostMessagePort* port);
