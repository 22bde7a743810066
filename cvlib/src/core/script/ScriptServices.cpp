#include "core/script/ScriptServices.h"

#include "core/render/TTextureAtlas.h"
#include "core/script/TAssetLoader.h"
#include "core/script/TScriptCode.h"

namespace TS50
{

void RegisterScriptServices()
{
    RegisterScriptCodeAssets();
    TAssetLoader::SetAtlasMaker(MakeTextureAtlas);
}

} // namespace TS50
