#include "core/platform/XmlText.h"

#include "core/platform/Log.h"
#include "core/platform/XmlNesting.h"

namespace TS50
{

void ParseXmlText(TiXmlDocument* document, std::string text, TiXmlEncoding encoding)
{
    // A UTF-8 lead byte announces at most three more bytes.
    text.append(4, '\0');
    // The library parses an element's content by calling itself: a document nested deep enough
    // would end the program inside the parse.
    if (XmlNestingDepth(text, encoding, kMaxXmlNesting) > kMaxXmlNesting)
    {
        DebugLog(TString::Format("ERROR: XML document %s nests its elements more than %d deep; "
                                 "it is not read.",
                                 document->Value(), static_cast<int>(kMaxXmlNesting)));
        document->Clear();
        document->ClearError();
        document->SetError(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, encoding);
        return;
    }
    document->Parse(text.c_str(), nullptr, encoding);
}

} // namespace TS50
