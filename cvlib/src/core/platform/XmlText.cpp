#include "core/platform/XmlText.h"

namespace TS50
{

void ParseXmlText(TiXmlDocument* document, std::string text, TiXmlEncoding encoding)
{
    // A UTF-8 lead byte announces at most three more bytes.
    text.append(4, '\0');
    document->Parse(text.c_str(), nullptr, encoding);
}

} // namespace TS50
