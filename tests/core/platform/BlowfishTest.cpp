/*
 * Tests the block cipher and the base64 decoder whose output keys it. The cases cover fixed table
 * entries, known key, plain and cipher triples run in both directions, the padding rule of buffer
 * decryption, and the bounds of the decode table. The input to DecryptBuffer comes from the test
 * helper that encrypts whole blocks under the same base64 key text, so each padding case is a
 * round trip through both sides.
 */
#include "tests/core/platform/CipherTestTools.h"

#include "core/platform/Base64.h"
#include "core/platform/TBlowfish.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TS50;

// A few entries of the initial P and S tables are pinned, so a damaged table shows up here and not
// only as wrong cipher output.
TEST(Blowfish, InitialTablesAreTheDigitsOfPi)
{
    EXPECT_EQ(TBlowfish::kInitialP[0], 0x243F6A88u);
    EXPECT_EQ(TBlowfish::kInitialP[1], 0x85A308D3u);
    EXPECT_EQ(TBlowfish::kInitialP[17], 0x8979FB1Bu);
    EXPECT_EQ(TBlowfish::kInitialS[0][0], 0xD1310BA6u);
    EXPECT_EQ(TBlowfish::kInitialS[1][0], 0x4B7A70E9u);
    EXPECT_EQ(TBlowfish::kInitialS[2][0], 0xE93D5A68u);
    EXPECT_EQ(TBlowfish::kInitialS[3][0], 0x3A39CE37u);
    EXPECT_EQ(TBlowfish::kInitialS[3][255], 0x3AC372E6u);
}

TEST(Blowfish, PublishedTestVectors)
{
    struct Vector
    {
        std::string key;
        uint64_t plain;
        uint64_t cipher;
    } const vectors[] = {
        {std::string(8, '\0'), 0x0000000000000000, 0x4EF997456198DD78},
        {std::string(8, '\xFF'), 0xFFFFFFFFFFFFFFFF, 0x51866FD5B85ECB8A},
        {std::string("\x30\0\0\0\0\0\0\0", 8), 0x1000000000000001, 0x7D856F9A613063F2},
        {std::string(8, '\x11'), 0x1111111111111111, 0x2466DD878B963C9D},
        {"\x01\x23\x45\x67\x89\xAB\xCD\xEF", 0x1111111111111111, 0x61F9C3802281B096},
        {"\xFE\xDC\xBA\x98\x76\x54\x32\x10", 0x0123456789ABCDEF, 0x0ACEAB0FC6A0A28D},
        // A key longer than one pass over the P-array's words.
        {"abcdefghijklmnopqrstuvwxyz", 0x424C4F5746495348, 0x324ED0FEF413A203},
    };
    for (const Vector& v : vectors)
    {
        TBlowfish fish;
        fish.SetKey(reinterpret_cast<const uint8_t*>(v.key.data()), int(v.key.size()));
        // The 64-bit cipher value splits into a high word l and a low word r. Decrypting and then
        // encrypting in place checks both directions against one key schedule.
        uint32_t l = uint32_t(v.cipher >> 32);
        uint32_t r = uint32_t(v.cipher);
        fish.DecryptBlock(l, r);
        EXPECT_EQ((uint64_t(l) << 32 | r), v.plain) << std::hex << v.cipher;
        fish.EncryptBlock(l, r);
        EXPECT_EQ((uint64_t(l) << 32 | r), v.cipher) << std::hex << v.plain;
    }
}

TEST(Blowfish, DecryptBufferPaddingRule)
{
    const std::string keyText = "VGVzdEtleTEy"; // a test key, never a real one
    // A key text of 12 base64 characters decodes to 12 / 4 * 3 = 9 bytes.
    std::vector<uint8_t> key(9);
    Base64Decode(key.data(), keyText.data(), int(keyText.size()));
    TBlowfish fish;
    fish.SetKey(key.data(), 9);
    // Empty input gives empty output.
    EXPECT_TRUE(fish.DecryptBuffer(nullptr, 0).empty());

    auto decrypt = [&](const std::vector<uint8_t>& plain)
    {
        const std::string text = test::EncryptForTest(keyText, plain);
        std::vector<uint8_t> raw(size_t(Base64DecodedSize(int(text.size()))));
        raw.resize(size_t(Base64Decode(raw.data(), text.data(), int(text.size()))));
        return fish.DecryptBuffer(raw.data(), int(raw.size()));
    };
    struct Case
    {
        uint8_t last;
        size_t want;
    } const cases[] = {{8, 8}, {1, 15}, {0, 16}, {16, 0}, {17, 0}, {0x80, 0}, {0xFF, 0}};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> plain(16, 'x');
        plain.back() = c.last;
        const std::vector<uint8_t> out = decrypt(plain);
        ASSERT_EQ(out.size(), c.want) << int(c.last);
        // The bytes kept must be exactly the start of the plain text.
        EXPECT_TRUE(std::equal(out.begin(), out.end(), plain.begin()));
    }

    // An empty key does not read past its end; it leaves the tables unmixed.
    TBlowfish unkeyed;
    unkeyed.SetKey(nullptr, 0);
    TBlowfish zeroKey;
    const uint8_t zero = 0;
    zeroKey.SetKey(&zero, 1);
    // Both ciphers start from the same block. Equal results mean an empty key schedules exactly as
    // one zero byte does.
    uint32_t l1 = 1, r1 = 2, l2 = 1, r2 = 2;
    unkeyed.EncryptBlock(l1, r1);
    zeroKey.EncryptBlock(l2, r2);
    EXPECT_EQ(l1, l2);
    EXPECT_EQ(r1, r2);
}

TEST(Base64, DecodeTable)
{
    struct Case
    {
        const char* text;
        std::string want;
    } const cases[] = {
        {"", ""},
        {"TWFu", "Man"},
        {"TWE=", "Ma"},
        {"TWE", "Ma"}, // padded with "=" first
        {"TQ==", "M"},
        {"TQ", "M"},
        {"TWFuTWFu", "ManMan"},
        {"+/+/", "\xFB\xFF\xBF"},
        {"TQ==TWFu", "MMan"},
        {"\xFF\x80*!", std::string(3, '\0')}, // outside the alphabet: counts as 0
    };
    for (const Case& c : cases)
    {
        // The length comes from char_traits, so the high bytes in the last case are counted like
        // any other character.
        const int n = int(std::char_traits<char>::length(c.text));
        // One guard byte of 0xAA sits past the size Base64DecodedSize announces, and it must
        // survive the decode.
        std::vector<uint8_t> out(size_t(Base64DecodedSize(n)) + 1, 0xAA);
        const int written = Base64Decode(out.data(), c.text, n);
        EXPECT_EQ(std::string(out.begin(), out.begin() + written), c.want) << c.text;
        EXPECT_EQ(out.back(), 0xAA) << c.text; // nothing past the announced room
    }
    // The size rounds the text up to whole groups of four characters at 3 bytes each: 1 gives 3,
    // 12 gives 9 and 13 gives 12. Zero or a negative length gives 0.
    EXPECT_EQ(Base64DecodedSize(0), 0);
    EXPECT_EQ(Base64DecodedSize(-4), 0);
    EXPECT_EQ(Base64DecodedSize(1), 3);
    EXPECT_EQ(Base64DecodedSize(12), 9);
    EXPECT_EQ(Base64DecodedSize(13), 12);

    // Every byte value, in every position of a group, stays inside the table.
    for (int b = 0; b < 256; ++b)
    {
        // Each group repeats one byte value four times, and the decode must write at most 3 bytes.
        const char text[4] = {char(b), char(b), char(b), char(b)};
        uint8_t out[3];
        EXPECT_LE(Base64Decode(out, text, 4), 3);
    }
}
