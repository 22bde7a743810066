#include "core/files/TXmlDocument.h"

#include "core/files/PackedXml.h"
#include "core/files/TFile.h"
#include "core/platform/XmlText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace TS50
{

bool TXmlDocument::LoadFile(TiXmlEncoding encoding)
{
    const std::string name = Value();
    return LoadFile(name.c_str(), encoding);
}

bool TXmlDocument::LoadFile(const char* name, TiXmlEncoding encoding)
{
    SetValue(name ? name : "");
    ClearError();
    TFile* file = FileOpen(name, kFileRead);
    if (!file)
    {
        SetError(TIXML_ERROR_OPENING_FILE, nullptr, nullptr, encoding);
        return false;
    }
    const bool loaded = LoadFromFile(file, encoding);
    FileClose(file);
    return loaded;
}

bool TXmlDocument::LoadFromFile(TFile* file, TiXmlEncoding encoding)
{
    // The library keeps only the first error of a chain; a new load starts a new chain.
    ClearError();
    if (!file)
    {
        SetError(TIXML_ERROR_OPENING_FILE, nullptr, nullptr, encoding);
        return false;
    }
    Clear();

    const int size = file->GetSize();
    if (size <= 0)
    {
        SetError(TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, encoding);
        return false;
    }
    std::string raw(static_cast<size_t>(size), '\0');
    file->Seek(0, kSeekStart);
    if (file->Read(raw.data(), size) != size)
    {
        SetError(TIXML_ERROR_OPENING_FILE, nullptr, nullptr, encoding);
        return false;
    }

    std::string packedText;
    const std::string* text = &raw;
    if (IsPackedXml(raw.data(), raw.size()))
    {
        // A damaged packed file parses whatever inflated; the parser reports what is missing.
        if (!UnpackXml(raw.data(), raw.size(), TString(Value()), &packedText) &&
            raw.size() < kPackedXmlHeaderSize)
            return false;
        text = &packedText;
    }

    std::string normal;
    normal.reserve(text->size());
    for (size_t i = 0; i < text->size(); ++i)
    {
        const char c = (*text)[i];
        if (c != '\r')
            normal += c;
        else
        {
            normal += '\n';
            if (i + 1 < text->size() && (*text)[i + 1] == '\n')
                ++i;
        }
    }
    ParseXmlText(this, std::move(normal), encoding);
    return !Error();
}

bool TXmlDocument::SaveFile(TFile* file) const
{
    if (!file || !file->IsOpen())
        return false;
    // The library prints into a memory stream in its own format (the byte-order mark when the
    // document was read with one, each top-level node followed by a line feed).
    char* bytes = nullptr;
    size_t length = 0;
    FILE* stream = open_memstream(&bytes, &length);
    if (!stream)
        return false;
    const bool printed = TiXmlDocument::SaveFile(stream);
    std::fclose(stream);
    // A disk file buffers what it is given, so a full disk only shows when the bytes are
    // flushed.
    const bool written =
        printed &&
        (length == 0 || file->Write(bytes, static_cast<int>(length)) == static_cast<int>(length)) &&
        file->Flush();
    std::free(bytes);
    return written;
}

TString TXmlDocument::SaveToString() const
{
    TFile file;
    file.Open(TString("buffer:"), kFileWrite);
    SaveFile(&file);
    return ReadWholeFile(&file);
}

void FilePutC(TFile* file, char c)
{
    FileWrite(file, &c, 1);
}

void FilePuts(TFile* file, const char* text)
{
    if (text)
        FileWrite(file, text, static_cast<int>(std::strlen(text)));
}

void FileWriteString(TFile* file, TString text)
{
    FileWrite(file, text.CStr(), text.ByteLength());
}

TString ReadWholeFile(TFile* file)
{
    const char* bytes = file ? file->GetBuffer() : nullptr;
    if (!bytes)
        return TString();
    return TString(bytes, file->GetSize());
}

} // namespace TS50
