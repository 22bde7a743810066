// The typed formatter with a format string from data (a string table's text reaches it so),
// with every kind of argument the engine passes.
#include "FuzzInput.h"
#include "core/platform/TString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TS50;
    fuzz::TFuzzBytes input(data, size);
    const uint8_t which = input.Byte();
    const std::string rest = input.Rest();
    const TString fmt(rest.data(), static_cast<int>(rest.size()));
    const int number = static_cast<int8_t>(which) * 1000003;
    switch (which % 4)
    {
    case 0:
        FormatTyped(fmt, number, 2.5f, "text", TString("t\xc3\xa9xt"));
        break;
    case 1:
        FormatTyped(fmt, long(number) << 20, static_cast<unsigned long>(number),
                    static_cast<unsigned char>(which), which > 127);
        break;
    case 2:
        FormatTyped(fmt, static_cast<unsigned>(number), static_cast<const void*>(&which),
                    static_cast<const char*>(nullptr), static_cast<const int*>(nullptr));
        break;
    default:
        FormatTyped(fmt);
        break;
    }
    return 0;
}
