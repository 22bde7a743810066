// Asset names with parameters and item parts, as the asset manager and the atlas read them: a
// name and a comma-separated parameter list from the input. Adding parameters keeps the file
// name and every token; removing them takes exactly those tokens away; the manager registers
// and finds the name (and its short names) without reading past it.

#include "FuzzInput.h"
#include "core/files/AssetParameters.h"
#include "core/files/TAssetManager.h"

#include <cstdint>
#include <cstdlib>
#include <set>

using namespace TS50;

namespace
{

std::set<TString> Tokens(const TString& name)
{
    std::set<TString> tokens;
    ParseAssetParameters(name, tokens);
    return tokens;
}

// Searches stop at a character that reads as 0, so only well-formed text splits as written.
bool WellFormed(const TString& text)
{
    for (int i = 0; i < text.Length(); ++i)
        if (text.CharAt(i) == 0)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TAssetManager* manager = new TAssetManager();
    fuzz::TFuzzBytes input(data, size);
    const std::string nameText = input.Text();
    const std::string paramText = input.Text();
    const TString name(nameText.c_str());
    const TString params(paramText.c_str());

    const TString file = StripAssetParameters(name);
    const TString added = AddAssetParameters(name, params);
    const TString removed = RemoveAssetParameters(added, params);
    auto asset = std::shared_ptr<TAsset>();
    manager->RegisterAsset(name, asset, true);
    manager->FindAsset(name);
    manager->FindAsset(file);
    manager->FindAssetFile(file);
    manager->LoadAsset(name, false, true);
    manager->RemoveAsset(name);
    if (!WellFormed(name) || !WellFormed(params))
        return 0;
    if (!(StripAssetParameters(added) == file))
        std::abort();
    const std::set<TString> before = Tokens(name);
    const std::set<TString> after = Tokens(added);
    // An empty token alone rebuilds as a bare "?", which holds none: only named tokens count.
    for (const TString& token : before)
        if (token.IsNotEmpty() && !after.count(token))
            std::abort();
    const std::set<TString> taken = Tokens(TString("?") + params);
    for (const TString& token : Tokens(removed))
        if (taken.count(token))
            std::abort();

    return 0;
}
