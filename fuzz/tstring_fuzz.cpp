// TString operations on arbitrary bytes: a text, a second text and a third, then a list of
// operations with their flags and indexes, all taken from the input.
#include "FuzzInput.h"
#include "core/platform/TString.h"
#include "core/platform/TextConversion.h"

namespace
{

TS50::TString ChunkText(fuzz::TFuzzBytes& input)
{
    const std::string bytes = input.Chunk();
    return TS50::TString(bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TS50;
    fuzz::TFuzzBytes input(data, size);
    TString text = ChunkText(input);
    const TString other = ChunkText(input);
    const TString third = ChunkText(input);
    // Replacing all of a text by three of it, step after step, grows the text threefold each
    // time: a size bound keeps every input fast without hiding anything.
    for (int step = 0; step < 32 && !input.Empty() && text.ByteLength() < 4096; ++step)
    {
        const uint8_t op = input.Byte();
        const TSearchFlags flags(input.Byte() & 31);
        const int index = static_cast<int8_t>(input.Byte());
        const int count = static_cast<int8_t>(input.Byte());
        switch (op % 16)
        {
        case 0:
            text.Find(other, flags, index);
            break;
        case 1:
            text.FindChar(other.CharAt(0), flags, index);
            break;
        case 2:
            text.FindFirstOf(other, index);
            break;
        case 3:
            text.Replace(other, third, flags, index);
            break;
        case 4:
            text.Insert(index, other);
            break;
        case 5:
            text.Erase(index, count);
            break;
        case 6:
            text.SetAt(index, other.CharAt(count));
            break;
        case 7:
            text = text.Substring(index, count);
            break;
        case 8:
            text.ToLower();
            break;
        case 9:
            text += other.CharAt(index);
            break;
        case 10:
            text = text + third;
            break;
        case 11:
            text.ToInt(index);
            text.ToFloat(index);
            text.ToUnsigned(index, count & 63);
            break;
        case 12:
            text.Compare(other, flags);
            break;
        case 13:
            WideToUtf8(Utf8ToWide(text).c_str());
            break;
        case 14:
            text.Append(third.CStr(), third.ByteLength());
            break;
        default:
            text.CharAt(index);
            text.Length();
            break;
        }
    }
    return 0;
}
