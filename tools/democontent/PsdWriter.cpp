#include "tools/democontent/PsdWriter.h"

namespace democontent
{

namespace
{

class BigEndian
{
public:
    explicit BigEndian(std::vector<uint8_t>* out) : mOut(out) {}
    void U8(uint32_t v) { mOut->push_back(uint8_t(v)); }
    void U16(uint32_t v) { U8(v >> 8), U8(v); }
    void U32(uint32_t v) { U16(v >> 16), U16(v); }
    // A four-character signature, byte by byte: a range insert into the vector just cleared
    // makes GCC 12's optimiser warn of an overflow that cannot happen.
    void Text(const char (&text)[5])
    {
        for (int i = 0; i < 4; ++i)
            U8(uint8_t(text[i]));
    }
    size_t Size() const { return mOut->size(); }
    // Writes a 32-bit length placeholder; Close fills in the bytes written after it.
    size_t OpenLength()
    {
        U32(0);
        return Size();
    }
    void CloseLength(size_t at)
    {
        const uint32_t length = uint32_t(Size() - at);
        for (int i = 0; i < 4; ++i)
            (*mOut)[at - 4 + size_t(i)] = uint8_t(length >> (24 - 8 * i));
    }

private:
    std::vector<uint8_t>* mOut;
};

// PackBits: runs of 2 to 128 equal bytes as (1 - n, byte), other bytes as (n - 1, bytes...).
std::vector<uint8_t> PackRow(const uint8_t* row, size_t count)
{
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < count)
    {
        size_t run = 1;
        while (i + run < count && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 2)
        {
            out.push_back(uint8_t(257 - run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        size_t literal = 1;
        while (i + literal < count && literal < 128 &&
               !(i + literal + 1 < count && row[i + literal] == row[i + literal + 1]))
            ++literal;
        out.push_back(uint8_t(literal - 1));
        out.insert(out.end(), row + i, row + i + literal);
        i += literal;
    }
    return out;
}

// One channel of a picture (0..3 of its RGBA bytes), packed row by row.
std::vector<std::vector<uint8_t>> PackChannel(const Canvas& canvas, int channel)
{
    std::vector<std::vector<uint8_t>> rows;
    std::vector<uint8_t> row(size_t(canvas.Width()));
    for (int y = 0; y < canvas.Height(); ++y)
    {
        for (int x = 0; x < canvas.Width(); ++x)
            row[size_t(x)] = canvas.Pixels()[(size_t(y) * size_t(canvas.Width()) + size_t(x)) * 4 +
                                             size_t(channel)];
        rows.push_back(PackRow(row.data(), row.size()));
    }
    return rows;
}

size_t PackedSize(const std::vector<std::vector<uint8_t>>& rows)
{
    size_t size = 2 * rows.size();
    for (const auto& row : rows)
        size += row.size();
    return size;
}

// The channel order of a layer record: transparency (-1), then red, green, blue.
constexpr int kChannelIds[4] = {-1, 0, 1, 2};
constexpr int kRgbaIndex[4] = {3, 0, 1, 2};

} // namespace

bool EncodePsd(int width, int height, const std::vector<PsdLayer>& layers,
               std::vector<uint8_t>* out, std::string* error)
{
    for (const PsdLayer& layer : layers)
    {
        if (layer.name.empty() || layer.name.size() > 255)
        {
            *error = "layer name \"" + layer.name + "\" must be 1 to 255 bytes";
            return false;
        }
        if (layer.left < 0 || layer.top < 0 || layer.left + layer.pixels->Width() > width ||
            layer.top + layer.pixels->Height() > height)
        {
            *error = "layer \"" + layer.name + "\" leaves the scene's " + std::to_string(width) +
                     "x" + std::to_string(height);
            return false;
        }
    }

    out->clear();
    BigEndian w(out);
    w.Text("8BPS");
    w.U16(1); // version
    for (int i = 0; i < 6; ++i)
        w.U8(0); // reserved
    w.U16(4);    // channels of the flattened picture: RGB and alpha
    w.U32(uint32_t(height));
    w.U32(uint32_t(width));
    w.U16(8); // bits per channel
    w.U16(3); // RGB
    w.U32(0); // colour mode data
    w.U32(0); // image resources

    // Every channel is packed (PackBits), which keeps the painted gradients small.
    std::vector<std::vector<std::vector<std::vector<uint8_t>>>> packed;
    for (const PsdLayer& layer : layers)
    {
        packed.emplace_back();
        for (int channel : kRgbaIndex)
            packed.back().push_back(PackChannel(*layer.pixels, channel));
    }

    const size_t layerAndMask = w.OpenLength();
    const size_t layerInfo = w.OpenLength();
    // A negative count says the flattened picture's first extra channel is its transparency.
    w.U16(uint32_t(-int(layers.size())) & 0xffffu);
    for (size_t l = 0; l < layers.size(); ++l)
    {
        const PsdLayer& layer = layers[l];
        const int cw = layer.pixels->Width(), ch = layer.pixels->Height();
        w.U32(uint32_t(layer.top));
        w.U32(uint32_t(layer.left));
        w.U32(uint32_t(layer.top + ch));
        w.U32(uint32_t(layer.left + cw));
        w.U16(4);
        for (size_t c = 0; c < 4; ++c)
        {
            w.U16(uint32_t(kChannelIds[c]) & 0xffffu);
            w.U32(uint32_t(2 + PackedSize(packed[l][c]))); // compression word, counts, rows
        }
        w.Text("8BIM");
        w.Text("norm");
        w.U8(255); // opacity
        w.U8(0);   // clipping
        w.U8(0);   // flags: visible
        w.U8(0);   // filler
        const size_t extra = w.OpenLength();
        w.U32(0); // layer mask data
        w.U32(0); // blending ranges
        // The name as a length-prefixed text, padded to a multiple of four bytes.
        w.U8(uint32_t(layer.name.size()));
        out->insert(out->end(), layer.name.begin(), layer.name.end());
        for (size_t n = 1 + layer.name.size(); n % 4 != 0; ++n)
            w.U8(0);
        w.CloseLength(extra);
    }
    for (const auto& channels : packed)
        for (const auto& rows : channels)
        {
            w.U16(1); // PackBits
            for (const auto& row : rows)
                w.U16(uint32_t(row.size()));
            for (const auto& row : rows)
                out->insert(out->end(), row.begin(), row.end());
        }
    if (w.Size() % 2 != 0)
        w.U8(0);
    w.CloseLength(layerInfo);
    w.U32(0); // global layer mask
    w.CloseLength(layerAndMask);

    // The flattened picture, planar: red, green, blue, then alpha.
    Canvas flat(width, height);
    for (const PsdLayer& layer : layers)
        flat.Blit(*layer.pixels, layer.left, layer.top);
    std::vector<std::vector<std::vector<uint8_t>>> flatChannels;
    for (int channel : {0, 1, 2, 3})
        flatChannels.push_back(PackChannel(flat, channel));
    w.U16(1); // PackBits: every row count of every channel, then every row
    for (const auto& rows : flatChannels)
        for (const auto& row : rows)
            w.U16(uint32_t(row.size()));
    for (const auto& rows : flatChannels)
        for (const auto& row : rows)
            out->insert(out->end(), row.begin(), row.end());
    return true;
}

} // namespace democontent
