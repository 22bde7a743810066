#pragma once

#include "core/platform/TString.h"

#include <memory>

namespace TS50
{

class TBlowfish;

// Decrypts short base64 texts that were encrypted elsewhere with a shared key (the hidden
// debug-mode code). The key text is turned into a cipher key by fixed rules: unless the setting
// "encryption" is "morethan12", it is made 12 base64 characters long with the default key's
// last three, and a key with non-ASCII bytes is the default key.
class TStringCipher
{
public:
    // Uses the default key of the build configuration.
    explicit TStringCipher(const TString& key);
    // The same with another default key (tools and tests; never a key written in code).
    TStringCipher(const TString& key, const TString& defaultKey);
    ~TStringCipher();

    // Decrypts (after base64 decoding when asked). With room enough in out, copies the bytes
    // there and returns 0; otherwise returns the decrypted length.
    int DecryptBytes(const char* data, int length, char* out, int outCapacity, bool base64);
    // The decrypted text up to its first NUL byte; empty when nothing decrypts.
    TString Decrypt(const TString& base64Text);

    int LastLength() const { return mLastLength; }

    // The key text after the key rules.
    static TString EffectiveKey(const TString& key, const TString& defaultKey);

private:
    std::unique_ptr<TBlowfish> mBlowfish;
    int mLastLength = 0;
};

} // namespace TS50
