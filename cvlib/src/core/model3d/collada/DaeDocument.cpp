#include "core/model3d/collada/DaeDocument.h"

#include "core/files/TFile.h"
#include "core/model3d/collada/TDaeReader.h"
#include "core/platform/Log.h"

#include <string>

namespace TS50
{

const TiXmlElement* LoadDaeDocument(const TString& fileName, TXmlDocument* document)
{
    TFile* file = FileOpen(fileName, kFileRead);
    if (!file)
        return nullptr;
    document->SetValue(fileName.CStr());
    document->LoadFromFile(file);
    FileClose(file);

    const TiXmlElement* root = document->RootElement();
    if (!root)
    {
        DebugLog(TString::Format("ERROR: Collada File %s has no root element.", fileName.CStr()));
        return nullptr;
    }
    if (std::string(root->Value()) != "COLLADA")
    {
        DebugLog(TString::Format("ERROR: Collada File %s missing 'COLLADA' element.",
                                 fileName.CStr()));
        return nullptr;
    }
    return root;
}

TDaeLoad LoadDaeFile(const TString& fileName)
{
    TDaeLoad load;
    TXmlDocument document;
    const TiXmlElement* root = LoadDaeDocument(fileName, &document);
    if (!root)
        return load;
    TDaeReader reader(DaeBaseName(fileName), root);
    load.read = true;
    load.ok = reader.Run();
    load.meshes = reader.GetMeshes();
    load.animations = reader.GetAnimations();
    return load;
}

TString DaeBaseName(const TString& fileName)
{
    std::string name = fileName.CStr();
    name = name.substr(0, name.find('?'));
    name = name.substr(0, name.find('<'));
    for (const char* extension : {".dae", ".k3d"})
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, extension) == 0)
            name.resize(name.size() - 4);
    return TString(name.c_str());
}

} // namespace TS50
