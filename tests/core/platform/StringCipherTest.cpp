#include "tests/core/platform/CipherTestTools.h"

#include "core/platform/Settings.h"
#include "core/platform/TStringCipher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TS50;
using test::EncryptForTest;
using test::PadToBlocks;

namespace
{

// Test keys only; the build's real keys never appear in tests.
const char* const kTestDefaultKey = "QWERTYUIOPAS";

class StringCipherTest : public testing::Test
{
protected:
    void SetUp() override { gSettings.erase("encryption"); }
    void TearDown() override { gSettings.erase("encryption"); }
};

} // namespace

TEST_F(StringCipherTest, KeyRules)
{
    struct Case
    {
        const char* key;
        bool moreThan12;
        const char* effective;
    } const cases[] = {
        {"", false, "QWERTYUIOPAS"},
        {"ABC", false, "ABCQWERTYPAS"},
        {"ABCDEFGHIJKL", false, "ABCDEFGHIPAS"},
        {"ABCDEFGHIPAS", false, "ABCDEFGHIPAS"},
        {"ABCDEFGHIJKLMNOP", false, "ABCDEFGHIPAS"},
        {"ABCDEFGH\xC3\x84JKL", false, "QWERTYUIOPAS"}, // non-ASCII: the default key
        {"\xC3\x84", false, "QWERTYUIOPAS"},
        {"ABCDEFGHIJKLMNOP", true, "ABCDEFGHIJKLMNOP"}, // used whole: 12 key bytes
        {"ABC", true, "ABC"},
        {"", true, ""}, // an empty key leaves the tables unmixed rather than failing
    };
    for (const Case& c : cases)
    {
        if (c.moreThan12)
            gSettings["encryption"] = "morethan12";
        else
            gSettings.erase("encryption");
        EXPECT_STREQ(TStringCipher::EffectiveKey(c.key, kTestDefaultKey).CStr(), c.effective)
            << c.key;
        // The cipher built from the key text reads what was encrypted under the effective key.
        const std::string secret = EncryptForTest(c.effective, PadToBlocks("machine-1234"));
        TStringCipher cipher(c.key, kTestDefaultKey);
        EXPECT_STREQ(cipher.Decrypt(secret.c_str()).CStr(), "machine-1234") << c.key;
    }
}

TEST_F(StringCipherTest, DecryptedLengthAndText)
{
    const char* key = "Zm9vYmFyYmF6";
    TStringCipher cipher(key, kTestDefaultKey);
    const std::string effective = TStringCipher::EffectiveKey(key, kTestDefaultKey).CStr();
    auto blocks = [](const std::string& text, uint8_t last)
    {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        bytes.resize(15, 'y');
        bytes.push_back(last);
        return bytes;
    };
    struct Case
    {
        std::vector<uint8_t> plain;
        std::string want;
    } const cases[] = {
        {blocks("abcdefgh", 8), "abcdefgh"},         // 8 bytes shorter than the ciphertext
        {blocks("abc", 0x80), ""},                   // a count that does not fit: nothing
        {blocks("ab", 1), "abyyyyyyyyyyyyy"},        // no NUL: ends with the decrypted bytes
        {blocks(std::string("ab\0cd", 5), 2), "ab"}, // ends at the first NUL
    };
    for (const Case& c : cases)
        EXPECT_STREQ(cipher.Decrypt(EncryptForTest(effective, c.plain).c_str()).CStr(),
                     c.want.c_str());

    EXPECT_TRUE(cipher.Decrypt("").IsEmpty());
    EXPECT_TRUE(cipher.Decrypt(TString()).IsEmpty());
    // Not base64: characters outside the alphabet count as zero bits (as 'A'), so the text
    // reads as meaningless bytes, here nine of them, never a crash.
    const TString junk = cipher.Decrypt("%%%% not base64 100 \xFF\xFE ====");
    EXPECT_EQ(junk.ByteLength(), 9);
    EXPECT_STREQ(junk.CStr(), cipher.Decrypt("AAAAAnotAbase64A100AAAA====").CStr());
    // Under the wrong key: other bytes.
    TStringCipher wrong("V3JvbmdLZXkh", kTestDefaultKey);
    EXPECT_STRNE(wrong.Decrypt(EncryptForTest(effective, PadToBlocks("hello")).c_str()).CStr(),
                 "hello");

    // The byte form: too little room reports the length; enough room copies and returns 0.
    const std::string text = EncryptForTest(effective, PadToBlocks("hello"));
    char out[8] = {};
    EXPECT_EQ(cipher.DecryptBytes(text.data(), int(text.size()), out, 4, true), 5);
    EXPECT_EQ(cipher.DecryptBytes(text.data(), int(text.size()), out, 5, true), 0);
    EXPECT_EQ(std::string(out, 5), "hello");
    EXPECT_EQ(cipher.LastLength(), 5);
    EXPECT_EQ(cipher.DecryptBytes(nullptr, 0, out, 8, true), 0);
}
