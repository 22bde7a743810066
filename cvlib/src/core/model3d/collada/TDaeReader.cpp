/*
 * Sets up one load and keeps its shared bookkeeping: the constructor fixes the unit scale and
 * texture folder that later passes read, Run drives the passes, and Spend charges what they make
 * against a budget of one item per document byte.
 */
#include "core/model3d/collada/TDaeReader.h"

#include "core/model3d/TMesh.h"
#include "core/model3d/TSkeletalAnimation.h"

#include "core/model3d/collada/DaeText.h"
#include "core/platform/Log.h"

#include <tinyxml.h>

#include <cmath>
#include <string>

namespace TS50
{

TDaeReader::TDaeReader(const TString& baseName, const TiXmlElement* root, int64_t documentBytes)
    : mRoot(root), mBaseName(baseName), mTextureFolder(TextureFolderOf(baseName)),
      mItemBudget(documentBytes)
{
    const TiXmlElement* asset = root->FirstChildElement("asset");
    const TiXmlElement* unit = asset ? asset->FirstChildElement("unit") : nullptr;
    // mUnitScale stays 1 unless "unit" gives a readable meter; testing the float cast also refuses
    // doubles like 1e300 that overflow to infinity.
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
    // E.g. "models/ship" gives "models/textures"; "ship" gives "textures".
    const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    return TString((folder + "textures").c_str());
}

bool TDaeReader::Run()
{
    // Each pass is called before "&& mOk", so it runs even after an earlier one failed.
    mOk = ReadGeometries() && mOk;
    mOk = ReadVisualScenes() && mOk;
    mOk = ReadAnimations() && mOk;
    return mOk;
}

bool TDaeReader::Spend(int64_t items)
{
    if (mBudgetSpent)
        return false;
    // Comparing against the remainder avoids overflow; budget 100, spent 95: 5 pass, 6 are
    // refused, and so is every later call.
    if (items <= mItemBudget - mItemsSpent)
    {
        mItemsSpent += items;
        return true;
    }
    mBudgetSpent = true;
    DebugLog(TString::Format("ERROR: Collada File %s: its scenes make more than %lld nodes, mesh "
                             "entries and models, one for each byte of the file; the rest are "
                             "left out.",
                             mBaseName.CStr(), static_cast<long long>(mItemBudget)));
    return false;
}

const TDaeReader::TPositionRemap& TDaeReader::GetPositionRemap(const TMesh* mesh) const
{
    // A static empty map gives meshes of another load a valid reference.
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
