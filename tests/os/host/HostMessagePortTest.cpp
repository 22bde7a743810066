#include "os/host/HostMessagePort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The bytes a piece carries, in the order the host reads them.
std::string PieceBytes(const HostMessagePiece& piece)
{
    std::string bytes;
    for (std::uint32_t half : {piece.wParam, piece.lParam})
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((half >> (8 * i)) & 0xFF);
    return bytes;
}

} // namespace

TEST(HostMessagePort, TextsGoOutInPiecesOfEightBytesWithTheirZeroByte)
{
    struct Case
    {
        std::string text;
        size_t pieces;
    };
    const Case cases[] = {
        {"", 1},
        {"Restart", 1},                            // 7 characters and the zero byte fill one
        {"12345678", 2},                           // the zero byte alone opens the second
        {"SessionReady(\"<data></data>\")", 4},    // 29 characters
        {"GameEnd(\"<gamedata></gamedata>\")", 5}, // 32: the fifth begins with the zero byte
    };
    for (const Case& c : cases)
    {
        const std::vector<HostMessagePiece> pieces = SplitHostMessage(c.text);
        ASSERT_EQ(pieces.size(), c.pieces) << c.text;
        std::string bytes;
        for (const HostMessagePiece& piece : pieces)
            bytes += PieceBytes(piece);
        EXPECT_EQ(bytes.substr(0, c.text.size()), c.text);
        EXPECT_EQ(bytes[c.text.size()], '\0') << c.text;
        EXPECT_EQ(JoinHostMessages(pieces), std::vector<std::string>{c.text});
    }
    EXPECT_EQ(PieceBytes(SplitHostMessage("Restart")[0]), std::string("Restart\0", 8));
    // Little-endian halves: "Rest" is wParam, "art\0" lParam.
    EXPECT_EQ(SplitHostMessage("Restart")[0].wParam, 0x74736552u);
    EXPECT_EQ(SplitHostMessage("Restart")[0].lParam, 0x00747261u);
}

TEST(HostMessagePort, TheHostReadsEachTextToItsZeroByteAndSkipsTheRestOfThatPiece)
{
    std::vector<HostMessagePiece> pieces = SplitHostMessage("GameEnd(\"<gamedata></gamedata>\")");
    // Bytes after a zero byte have no meaning.
    pieces.push_back({0x41414100u, 0x42424242u});
    const std::vector<HostMessagePiece> tail = SplitHostMessage("Restart");
    pieces.insert(pieces.end(), tail.begin(), tail.end());
    pieces.push_back({0x41414141u, 0x41414141u}); // still open at the end: left out
    EXPECT_EQ(JoinHostMessages(pieces),
              (std::vector<std::string>{"GameEnd(\"<gamedata></gamedata>\")", "", "Restart"}));
}

TEST(HostMessagePort, ThePlatformHasNoHostAndTheRecorderStandsInForOne)
{
    EXPECT_FALSE(PlatHostMessagePort().Post(nullptr, {1, 2}));

    HostMessageRecorder recorder;
    PlatSetHostMessagePort(&recorder);
    for (const HostMessagePiece& piece : SplitHostMessage("GameBreak"))
        EXPECT_TRUE(PlatHostMessagePort().Post(nullptr, piece));
    EXPECT_EQ(recorder.Pieces().size(), 2u);
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>{"GameBreak"});
    PlatSetHostMessagePort(nullptr);
    EXPECT_FALSE(PlatHostMessagePort().Post(nullptr, {1, 2}));
    EXPECT_EQ(recorder.Pieces().size(), 2u);
}
