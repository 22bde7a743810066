// Images, effects and materials: read once per load, when the scene pass first resolves a
// material.

#include "core/model3d/T3dEffect.h"
#include "core/model3d/collada/DaeText.h"
#include "core/model3d/collada/TDaeReader.h"
#include "core/render/RenderStateValues.h"
#include "core/render/TDxTextureData.h"
#include "core/render/TSurfaceTexture.h"
#include "core/render/TTexture.h"

#include <tinyxml.h>

#include <cstdio>
#include <string>
#include <unordered_map>

namespace TS50
{

namespace
{

// The engine filter of a "magfilter" text; anything unknown is linear.
int FilterOf(const char* text)
{
    static const std::unordered_map<std::string, int> table = {
        {"NONE", kFilterPoint},
        {"NEAREST", kFilterPoint},
        {"LINEAR", kFilterLinear},
        {"NEAREST_MIPMAP_NEAREST", kFilterPoint},
        {"LINEAR_MIPMAP_NEAREST", kFilterLinear},
        {"NEAREST_MIPMAP_LINEAR", kFilterLinear},
        {"LINEAR_MIPMAP_LINEAR", kFilterLinear},
    };
    const auto it = table.find(text);
    return it == table.end() ? kFilterLinear : it->second;
}

// The engine addressing of a "wrap_s" or "wrap_t" text; anything unknown wraps.
int AddressingOf(const char* text)
{
    static const std::unordered_map<std::string, int> table = {
        {"WRAP", kAddressWrap},    {"MIRROR", kAddressMirror}, {"CLAMP", kAddressClamp},
        {"BORDER", kAddressClamp}, {"NONE", kAddressClamp},
    };
    const auto it = table.find(text);
    return it == table.end() ? kAddressWrap : it->second;
}

struct TShadingModel
{
    const char* element;
    int shadeMode;
};

// Tried in this order; the first one present is used.
constexpr TShadingModel kShadingModels[] = {
    {"lambert", kShadeGouraud},
    {"constant", kShadeFlat},
    {"phong", kShadeGouraud},
    {"blinn", kShadeGouraud},
};

// Up to four numbers "r g b a" of the child's "color"; missing ones are 0.
TColor ReadColor(const TiXmlElement* parent, const char* child)
{
    const TiXmlElement* element = parent->FirstChildElement(child);
    const TiXmlElement* color = element ? element->FirstChildElement("color") : nullptr;
    TColor c;
    if (color)
        std::sscanf(DaeText(color), "%f %f %f %f", &c.r, &c.g, &c.b, &c.a);
    return c;
}

const char* ChildText(const TiXmlElement* parent, const char* child)
{
    return DaeText(parent ? parent->FirstChildElement(child) : nullptr);
}

} // namespace

std::shared_ptr<T3dEffect> TDaeReader::ResolveMaterial(const TString& material)
{
    if (!mMaterialsLoaded)
        ReadMaterialLibraries();
    const auto it = mEffectsById.find(material);
    return it == mEffectsById.end() ? nullptr : it->second;
}

void TDaeReader::ReadMaterialLibraries()
{
    for (const TiXmlElement* library = mRoot->FirstChildElement("library_images"); library;
         library = library->NextSiblingElement("library_images"))
        for (const TiXmlElement* image = library->FirstChildElement("image"); image;
             image = image->NextSiblingElement("image"))
            ReadImage(image);

    for (const TiXmlElement* library = mRoot->FirstChildElement("library_effects"); library;
         library = library->NextSiblingElement("library_effects"))
        for (const TiXmlElement* effect = library->FirstChildElement("effect"); effect;
             effect = effect->NextSiblingElement("effect"))
            mOk = ReadEffect(effect) && mOk;

    // A material is its effect: both ids share one object.
    for (const TiXmlElement* library = mRoot->FirstChildElement("library_materials"); library;
         library = library->NextSiblingElement("library_materials"))
        for (const TiXmlElement* material = library->FirstChildElement("material"); material;
             material = material->NextSiblingElement("material"))
        {
            const TiXmlElement* instance = material->FirstChildElement("instance_effect");
            if (!instance)
                continue;
            const TString url = DaeReference(DaeAttribute(instance, "url"));
            std::shared_ptr<T3dEffect> effect = mEffectsById[url];
            mEffectsById[TString(DaeAttribute(material, "id"))] = effect;
        }
    mMaterialsLoaded = true;
}

std::shared_ptr<TTexture>& TDaeReader::TextureEntry(const TString& id)
{
    return mTexturesById[id];
}

void TDaeReader::ReadImage(const TiXmlElement* image)
{
    const TiXmlElement* initFrom = image->FirstChildElement("init_from");
    if (!initFrom)
        return;
    // Authoring tools write absolute paths of their own machine; only the file name counts,
    // looked for in the document's texture folder.
    std::string path = DaeText(initFrom);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    const size_t slash = path.rfind('/');
    const std::string fileName = slash == std::string::npos ? "/" + path : path.substr(slash);
    const TString name = mTextureFolder + TString(fileName.c_str());

    std::shared_ptr<TTexture> texture = TTexture::Get(name);
    if (!texture)
    {
        // A stand-in until the loader finds the file (or fails to): the mesh still draws.
        std::shared_ptr<TSurfaceTexture> placeholder =
            TSurfaceTexture::Create(4, 4, false, kTexturePlain, false, true);
        if (placeholder && placeholder->GetTextureData())
        {
            placeholder->GetTextureData()->name = name;
            placeholder->RequestLoad(false);
        }
        texture = placeholder;
    }
    else if (texture->GetLoadState() != TAsset::kLoaded)
        texture->RequestLoad(false);
    TextureEntry(TString(DaeAttribute(image, "id"))) = texture;
}

bool TDaeReader::ReadEffect(const TiXmlElement* effect)
{
    for (const TiXmlElement* image = effect->FirstChildElement("image"); image;
         image = image->NextSiblingElement("image"))
        ReadImage(image);
    const TiXmlElement* profile = effect->FirstChildElement("profile_COMMON");
    if (!profile)
        return true;
    for (const TiXmlElement* image = profile->FirstChildElement("image"); image;
         image = image->NextSiblingElement("image"))
        ReadImage(image);

    for (const TiXmlElement* param = profile->FirstChildElement("newparam"); param;
         param = param->NextSiblingElement("newparam"))
        if (const TiXmlElement* surface = param->FirstChildElement("surface"))
        {
            std::shared_ptr<TTexture> texture =
                TextureEntry(TString(ChildText(surface, "init_from")));
            TextureEntry(TString(DaeAttribute(param, "sid"))) = texture;
        }

    for (const TiXmlElement* param = profile->FirstChildElement("newparam"); param;
         param = param->NextSiblingElement("newparam"))
        if (const TiXmlElement* sampler = param->FirstChildElement("sampler2D"))
        {
            TDaeSampler& entry = mSamplersBySid[TString(DaeAttribute(param, "sid"))];
            entry.texture = TextureEntry(TString(ChildText(sampler, "source")));
            entry.filter = FilterOf(ChildText(sampler, "magfilter"));
            entry.wrapS = AddressingOf(ChildText(sampler, "wrap_s"));
            entry.wrapT = AddressingOf(ChildText(sampler, "wrap_t"));
        }

    // A profile without a technique or a known shading model makes no effect; its materials
    // resolve to none and their meshes draw without one.
    const TiXmlElement* technique = profile->FirstChildElement("technique");
    if (!technique)
        return true;
    for (const TShadingModel& model : kShadingModels)
        if (const TiXmlElement* element = technique->FirstChildElement(model.element))
        {
            std::shared_ptr<T3dEffect> made = T3dEffect::Create();
            made->SetShadeMode(model.shadeMode);
            ReadColors(element, made.get());
            // Effects made from a document draw both sides: authoring tools rarely agree on
            // winding.
            made->SetCullMode(kCullNone);
            mEffectsById[TString(DaeAttribute(effect, "id"))] = made;
            break;
        }
    return true;
}

void TDaeReader::ReadColors(const TiXmlElement* model, T3dEffect* effect)
{
    TMaterial material;
    material.emissive = ReadColor(model, "emission");
    material.ambient = ReadColor(model, "ambient");
    material.specular = ReadColor(model, "specular");
    const TiXmlElement* shininess = model->FirstChildElement("shininess");
    std::sscanf(ChildText(shininess, "float"), "%f", &material.power);

    const TiXmlElement* diffuse = model->FirstChildElement("diffuse");
    const TiXmlElement* texture = diffuse ? diffuse->FirstChildElement("texture") : nullptr;
    if (texture)
    {
        material.diffuse = TColor(1.0f, 1.0f, 1.0f, 1.0f);
        const TDaeSampler& sampler = mSamplersBySid[TString(DaeAttribute(texture, "texture"))];
        effect->SetTexture(sampler.texture);
        // A value the sampler does not set leaves the effect's own (linear, wrap).
        if (sampler.filter != -1)
            effect->SetFilter(sampler.filter);
        effect->SetAddressing(sampler.wrapS != -1 ? sampler.wrapS : effect->GetAddressU(),
                              sampler.wrapT != -1 ? sampler.wrapT : effect->GetAddressV());
    }
    else
        material.diffuse = ReadColor(model, "diffuse");
    effect->SetMaterial(material);
}

} // namespace TS50
