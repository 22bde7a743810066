#pragma once

// XML documents read and written through the engine's file layer, so that they load from the
// asset tree, packs and memory files, may be stored packed ("ZXML"), and print into memory.
// The stdio-based loading and saving of the XML library are hidden on purpose.

#include "core/platform/TString.h"

#include <tinyxml.h>

namespace TS50
{

class TFile;

class TXmlDocument : public TiXmlDocument
{
public:
    TXmlDocument() = default;
    explicit TXmlDocument(const char* name) : TiXmlDocument(name) {}

    // Loads the file named by the document's value.
    bool LoadFile(TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
    // The name becomes the document's value. A missing file is error 2 "Failed to open file".
    bool LoadFile(const char* name, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
    // Reads the open file whole, packed or not; line ends become line feeds. An empty file is
    // the library's "Error document empty.".
    bool LoadFromFile(TFile* file, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
    // Prints the document (after a byte-order mark when the document had one); false when the
    // file is not open or not every byte reached it.
    bool SaveFile(TFile* file) const;
    TString SaveToString() const;
};

// Output primitives over engine files.
void FilePutC(TFile* file, char c);
void FilePuts(TFile* file, const char* text);
void FileWriteString(TFile* file, TString text);
// The bytes of an in-memory file (a "buffer:" file) as text; empty for other files.
TString ReadWholeFile(TFile* file);

} // namespace TS50
