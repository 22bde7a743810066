#pragma once

// COLLADA documents written inline: a test gives the libraries it needs and reads them through
// the reader as a loaded file would be.

#include "core/model3d/collada/TDaeReader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdint>
#include <memory>
#include <string>

namespace TS50
{

// The text of a document holding the given libraries, with an optional unit.
inline std::string DaeDocumentText(const std::string& libraries, const std::string& meter = "")
{
    std::string asset;
    if (!meter.empty())
        asset = "<asset><unit meter=\"" + meter + "\"/><up_axis>Y_UP</up_axis></asset>";
    return "<?xml version=\"1.0\"?>\n<COLLADA version=\"1.4.1\">" + asset + libraries +
           "</COLLADA>\n";
}

// A parsed document with a reader over it, whose budget is the text's size; the document
// outlives the reader.
struct TParsedDae
{
    TiXmlDocument document;
    std::unique_ptr<TDaeReader> reader;

    explicit TParsedDae(const std::string& text, const char* baseName = "models/test")
    {
        document.Parse(text.c_str());
        EXPECT_FALSE(document.Error()) << document.ErrorDesc();
        reader = std::make_unique<TDaeReader>(TString(baseName), document.RootElement(),
                                              static_cast<int64_t>(text.size()));
    }
};

// A float source of count elements of the given params ("X Y Z" is three named floats; "_"
// stands for an unnamed one).
inline std::string FloatSource(const std::string& id, const std::string& values, int count,
                               const std::string& params)
{
    int stride = 0;
    std::string paramText;
    size_t at = 0;
    while (at < params.size())
    {
        size_t end = params.find(' ', at);
        if (end == std::string::npos)
            end = params.size();
        const std::string name = params.substr(at, end - at);
        paramText += name == "_" ? "<param type=\"float\"/>"
                                 : "<param name=\"" + name + "\" type=\"float\"/>";
        ++stride;
        at = end + 1;
    }
    int valueCount = 0;
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] != ' ' && (i == 0 || values[i - 1] == ' '))
            ++valueCount;
    return "<source id=\"" + id + "\"><float_array id=\"" + id + "-array\" count=\"" +
           std::to_string(valueCount) + "\">" + values +
           "</float_array><technique_common><accessor source=\"#" + id + "-array\" count=\"" +
           std::to_string(count) + "\" stride=\"" + std::to_string(stride) + "\">" + paramText +
           "</accessor></technique_common></source>";
}

} // namespace TS50
