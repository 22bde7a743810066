// Base64 and the string cipher over text from data: the first text is the key, the rest the
// encrypted base64 text, decrypted both ways the callers use.
#include "FuzzInput.h"
#include "core/platform/Base64.h"
#include "core/platform/TStringCipher.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::TFuzzBytes input(data, size);
    const std::string key = input.Text();
    const std::string text = input.Rest();
    const int length = static_cast<int>(text.size());

    std::vector<uint8_t> decoded(TS50::Base64DecodedSize(length) + 1);
    TS50::Base64Decode(decoded.data(), text.c_str(), length);

    TS50::TStringCipher cipher(TS50::TString(key.c_str()), TS50::TString("QWERTYUIOPAS"));
    cipher.Decrypt(TS50::TString(text.c_str()));
    std::vector<char> out(64);
    const int needed = cipher.DecryptBytes(text.data(), length, out.data(), 64, true);
    if (needed > 0)
    {
        out.resize(needed);
        cipher.DecryptBytes(text.data(), length, out.data(), needed, true);
    }
    cipher.DecryptBytes(text.data(), length, out.data(), static_cast<int>(out.size()), false);
    return 0;
}
