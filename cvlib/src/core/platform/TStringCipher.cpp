/*
 * Turns a text key into a Blowfish key and decrypts Base64 or raw bytes with it. EffectiveKey
 * shapes the caller's key with the build's default key, the constructor Base64-decodes the result
 * into the cipher's key bytes, and DecryptBytes runs the cipher. Decrypt calls DecryptBytes twice:
 * first with no output buffer to learn the plain size, then with a buffer of exactly that size.
 */
#include "core/platform/TStringCipher.h"

#include "core/platform/Base64.h"
#include "core/platform/Log.h"
#include "core/platform/Settings.h"
#include "core/platform/TBlowfish.h"
#include "cv_build_secrets.h"

#include <cstring>
#include <string>
#include <vector>

namespace TS50
{

namespace
{

constexpr size_t kKeyLength = 12;
constexpr size_t kKeptFromDefault = 3;

bool HasNonAscii(const std::string& text)
{
    for (unsigned char c : text)
        if (c > 0x7F)
            return true;
    return false;
}

} // namespace

// Unless the encryption setting is "morethan12", the key is cut or padded to twelve characters.
// For example, a three-character key "abc" becomes "abc" plus the default's first nine characters,
// and then characters 9 to 11 are overwritten with the default's own characters 9 to 11.
TString TStringCipher::EffectiveKey(const TString& keyText, const TString& defaultKeyText)
{
    if (GetSetting("encryption", "") == TString("morethan12"))
        return keyText;
    const std::string defaultKey(defaultKeyText.CStr(), size_t(defaultKeyText.ByteLength()));
    std::string key(keyText.CStr(), size_t(keyText.ByteLength()));
    // A key with any byte above 0x7F is replaced by the whole default key.
    if (HasNonAscii(key))
        key = defaultKey;
    if (key.size() != kKeyLength)
        key = (key.substr(0, kKeyLength) + defaultKey).substr(0, kKeyLength);
    // The last three characters always come from the default key.
    const size_t tail = kKeyLength - kKeptFromDefault;
    // If either text is nine bytes or shorter, the tail is left as it is.
    if (key.size() > tail && defaultKey.size() > tail)
        key.replace(tail, std::string::npos, defaultKey.substr(tail, kKeptFromDefault));
    return TString(key.data(), int(key.size()));
}

TStringCipher::TStringCipher(const TString& key) : TStringCipher(key, CV_CIPHER_DEFAULT_KEY) {}

TStringCipher::TStringCipher(const TString& key, const TString& defaultKey)
    : mBlowfish(std::make_unique<TBlowfish>())
{
    // The default key is a secret of the build: keep it out of every log line.
    AddLogSecret(defaultKey);
    const TString effective = EffectiveKey(key, defaultKey);
    const int size = Base64DecodedSize(effective.ByteLength());
    std::vector<uint8_t> keyBytes(size_t(size), 0);
    Base64Decode(keyBytes.data(), effective.CStr(), effective.ByteLength());
    mBlowfish->SetKey(keyBytes.data(), size);
}

TStringCipher::~TStringCipher() = default;

// Returns 0 after copying the plain bytes into out and storing their count in mLastLength. With no
// out, or too little room, nothing is copied and the plain size is returned. Null or empty input
// also gives 0.
int TStringCipher::DecryptBytes(const char* data, int length, char* out, int outCapacity,
                                bool base64)
{
    if (!data || length <= 0)
        return 0;
    std::vector<uint8_t> plain;
    if (base64)
    {
        std::vector<uint8_t> decoded(size_t(Base64DecodedSize(length)), 0);
        const int decodedLength = Base64Decode(decoded.data(), data, length);
        plain = mBlowfish->DecryptBuffer(decoded.data(), decodedLength);
    }
    else
    {
        plain = mBlowfish->DecryptBuffer(reinterpret_cast<const uint8_t*>(data), length);
    }
    const int plainLength = int(plain.size());
    if (out && outCapacity >= plainLength)
    {
        if (plainLength > 0)
            std::memcpy(out, plain.data(), plain.size());
        mLastLength = plainLength;
        return 0;
    }
    return plainLength;
}

TString TStringCipher::Decrypt(const TString& base64Text)
{
    const int n = DecryptBytes(base64Text.CStr(), base64Text.ByteLength(), nullptr, 0, true);
    if (n <= 0)
        return TString();
    std::vector<char> bytes(size_t(n), 0);
    DecryptBytes(base64Text.CStr(), base64Text.ByteLength(), bytes.data(), n, true);
    // Everything from the first NUL byte onward is left out of the returned text.
    const void* nul = std::memchr(bytes.data(), 0, bytes.size());
    const int textLength = nul ? int(static_cast<const char*>(nul) - bytes.data()) : n;
    return TString(bytes.data(), textLength);
}

} // namespace TS50
