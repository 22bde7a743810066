#include "core/model3d/collada/TDaeReader.h"

#include "core/model3d/TMesh.h"
#include "core/model3d/TSkeletalAnimation.h"

#include "core/model3d/collada/DaeText.h"

#include <tinyxml.h>

#include <cmath>
#include <string>

namespace TS50
{

TDaeReader::TDaeReader(const TString& baseName, const TiXmlElement* root)
    : mRoot(root), mBaseName(baseName), mTextureFolder(TextureFolderOf(baseName))
{
    const TiXmlElement* asset = root->FirstChildElement("asset");
    const TiXmlElement* unit = asset ? asset->FirstChildElement("unit") : nullptr;
    double meter = 0.0;
    // A scale that is no finite number would turn every position into one.
    if (unit && unit->QueryDoubleAttribute("meter", &meter) == TIXML_SUCCESS &&
        std::isfinite(static_cast<float>(meter)))
        mUnitScale = static_cast<float>(meter);
}

TString TDaeReader::TextureFolderOf(const TString& baseName)
{
    const std::string name = baseName.CStr();
    const size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    return TString((folder + "textures").c_str());
}

bool TDaeReader::Run()
{
    mOk = ReadGeometries() && mOk;
    mOk = ReadVisualScenes() && mOk;
    mOk = ReadAnimations() && mOk;
    return mOk;
}

const TDaeReader::TPositionRemap& TDaeReader::GetPositionRemap(const TMesh* mesh) const
{
    static const TPositionRemap kNone;
    const auto it = mPositionRemaps.find(mesh);
    return it == mPositionRemaps.end() ? kNone : it->second;
}

TString TDaeReader::GetRegisteredName(const TMesh* mesh) const
{
    const auto it = mRegisteredNames.find(mesh);
    return it == mRegisteredNames.end() ? TString() : it->second;
}

} // namespace TS50
