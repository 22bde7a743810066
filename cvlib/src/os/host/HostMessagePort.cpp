/*
 * Packs texts into 8-byte pieces and unpacks them, and chooses the port that messages go to for
 * the process. The platform port refuses every post. The recorder keeps the pieces and reads texts
 * back through JoinHostMessages. A port set with PlatSetHostMessagePort overrides the platform
 * port until null is set.
 */
#include "os/host/HostMessagePort.h"

#include "os/window/PlatLog.h"

namespace
{

constexpr size_t kPieceBytes = 8;

HostMessagePort* gPort = nullptr;

// Byte 0 is the lowest; for example, the bytes "ABCD" give 0x44434241.
std::uint32_t ReadLittleEndian(const unsigned char* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

void WriteLittleEndian(std::uint32_t value, unsigned char* bytes)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

} // namespace

bool UnavailableHostMessagePort::Post(PlatWindow, HostMessagePiece)
{
    // The static flag limits the log to the first post in the process.
    static bool reported = false;
    if (!reported)
    {
        reported = true;
        PlatLog("Portal host messages are not available on this platform; nothing is sent");
    }
    return false;
}

bool HostMessageRecorder::Post(PlatWindow, HostMessagePiece piece)
{
    mPieces.push_back(piece);
    return true;
}

std::vector<std::string> HostMessageRecorder::Texts() const
{
    return JoinHostMessages(mPieces);
}

std::vector<HostMessagePiece> SplitHostMessage(const std::string& text)
{
    // The zero byte travels too, so a text of 8 bytes needs a second piece.
    const size_t count = text.size() / kPieceBytes + 1;
    std::vector<unsigned char> bytes(count * kPieceBytes, 0);
    for (size_t i = 0; i < text.size(); ++i)
        bytes[i] = static_cast<unsigned char>(text[i]);
    std::vector<HostMessagePiece> pieces(count);
    for (size_t i = 0; i < count; ++i)
    {
        pieces[i].wParam = ReadLittleEndian(&bytes[i * kPieceBytes]);
        pieces[i].lParam = ReadLittleEndian(&bytes[i * kPieceBytes + 4]);
    }
    return pieces;
}

std::vector<std::string> JoinHostMessages(const std::vector<HostMessagePiece>& pieces)
{
    std::vector<std::string> texts;
    std::string open;
    for (const HostMessagePiece& piece : pieces)
    {
        unsigned char bytes[kPieceBytes];
        WriteLittleEndian(piece.wParam, bytes);
        WriteLittleEndian(piece.lParam, bytes + 4);
        for (unsigned char byte : bytes)
        {
            // The break skips the rest of the piece, so the next text always starts at a new
            // piece.
            if (byte == 0)
            {
                texts.push_back(open);
                open.clear();
                break;
            }
            open += static_cast<char>(byte);
        }
    }
    return texts;
}

HostMessagePort& PlatHostMessagePort()
{
    static UnavailableHostMessagePort platformPort;
    // While no port is set, messages go to the port that refuses them.
    return gPort ? *gPort : platformPort;
}

void PlatSetHostMessagePort(HostMessagePort* port)
{
    gPort = port;
}
