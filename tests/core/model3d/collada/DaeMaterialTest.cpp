/*
 * Tests how material ids in generated Collada documents resolve to effects: their shading model,
 * colours, culling, how one effect object is shared, and how a textured diffuse channel's sampler
 * sets the effect's filter and addressing. The helpers in the anonymous namespace build XML
 * fragments. DaeDocumentText wraps them into a document that TParsedDae parses, and each test then
 * asks the reader's ResolveMaterial for an id. TextureFileOf reads back the file a resolved
 * texture was loaded from, so texture lookups can be compared as plain strings.
 */
#include "core/model3d/T3dEffect.h"
#include "core/render/TDxTextureData.h"
#include "core/render/TSurfaceTexture.h"
#include "core/render/TTexture.h"
#include "tests/core/model3d/collada/ColladaTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace TS50;

namespace
{

// An empty body gives an effect with no technique at all, which is how the "bare" effect below is
// made.
std::string Effect(const std::string& id, const std::string& profileBody)
{
    return "<effect id=\"" + id + "\"><profile_COMMON>" + profileBody +
           "</profile_COMMON></effect>";
}

std::string Technique(const std::string& models)
{
    return "<technique sid=\"common\">" + models + "</technique>";
}

// The sampler's source is the surface's sid as text. The settings are inserted raw between source
// and the closing tag, so any filter or wrap children can be tried.
std::string Sampler(const std::string& sid, const std::string& surface, const std::string& settings)
{
    return "<newparam sid=\"" + sid + "\"><sampler2D><source>" + surface + "</source>" + settings +
           "</sampler2D></newparam>";
}

std::string Surface(const std::string& sid, const std::string& image)
{
    return "<newparam sid=\"" + sid + "\"><surface type=\"2D\"><init_from>" + image +
           "</init_from></surface></newparam>";
}

std::string Material(const std::string& id, const std::string& effect)
{
    return "<material id=\"" + id + "\"><instance_effect url=\"#" + effect + "\"/></material>";
}

std::string Libraries(const std::string& images, const std::string& effects,
                      const std::string& materials)
{
    return "<library_images>" + images + "</library_images><library_effects>" + effects +
           "</library_effects><library_materials>" + materials + "</library_materials>";
}

// Gives an empty string when the texture is not a TSurfaceTexture or has no data. A wrong texture
// then shows up as a failed string comparison rather than a crash.
std::string TextureFileOf(const std::shared_ptr<TTexture>& texture)
{
    auto* surface = dynamic_cast<TSurfaceTexture*>(texture.get());
    return surface && surface->GetTextureData() ? surface->GetTextureData()->name.CStr() : "";
}

} // namespace

TEST(DaeMaterial, ShadingModelsColoursAndCulling)
{
    const std::string effects =
        // Lambert comes first in the order of models, whatever the document's order.
        Effect("both", Technique("<phong><diffuse><color>0 0 1 1</color></diffuse></phong>"
                                 "<lambert><diffuse><color>0.5 0.25 0 0.75</color></diffuse>"
                                 "<ambient><color>0.1 0.2 0.3</color></ambient></lambert>")) +
        Effect("flat", Technique("<constant><emission><color>1 0 0 1</color></emission>"
                                 "</constant>")) +
        Effect("shiny", Technique("<blinn><specular><color>1 1 1 1</color></specular>"
                                  "<shininess><float>25</float></shininess></blinn>")) +
        Effect("none", Technique("<unknown/>")) + Effect("bare", "");
    // "m-lost" points at an effect the document lacks, and "m-no-instance" has no instance_effect
    // child; both must resolve to nothing.
    const std::string materials = Material("m-both", "both") + Material("m-both2", "both") +
                                  Material("m-flat", "flat") + Material("m-shiny", "shiny") +
                                  Material("m-none", "none") + Material("m-lost", "lost") +
                                  "<material id=\"m-no-instance\"/>";
    TParsedDae dae(DaeDocumentText(Libraries("", effects, materials)));

    const std::shared_ptr<T3dEffect> both = dae.reader->ResolveMaterial("m-both");
    ASSERT_NE(both, nullptr);
    // Lambert gives shade mode 2 and constant gives 1, as the "flat" check shows. So the lambert
    // model won over the phong model that precedes it.
    EXPECT_EQ(both->GetShadeMode(), 2);
    EXPECT_EQ(both->GetMaterial().diffuse, TColor(0.5f, 0.25f, 0.0f, 0.75f));
    // The ambient colour has only three components, so its alpha comes out as 0.
    EXPECT_EQ(both->GetMaterial().ambient, TColor(0.1f, 0.2f, 0.3f, 0.0f));
    // The document says nothing about culling, so 1 is the value every resolved effect here
    // carries.
    EXPECT_EQ(both->GetCullMode(), 1);
    EXPECT_EQ(both->GetTexture(), nullptr);
    // Materials naming one effect share the object, as does the effect's own id.
    EXPECT_EQ(dae.reader->ResolveMaterial("m-both2"), both);
    EXPECT_EQ(dae.reader->ResolveMaterial("both"), both);

    const std::shared_ptr<T3dEffect> flat = dae.reader->ResolveMaterial("m-flat");
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->GetShadeMode(), 1);
    EXPECT_EQ(flat->GetMaterial().emissive, TColor(1, 0, 0, 1));
    EXPECT_EQ(flat->GetCullMode(), 1);

    const std::shared_ptr<T3dEffect> shiny = dae.reader->ResolveMaterial("m-shiny");
    ASSERT_NE(shiny, nullptr);
    EXPECT_EQ(shiny->GetMaterial().power, 25.0f);
    EXPECT_EQ(shiny->GetMaterial().specular, TColor(1, 1, 1, 1));

    // "bare" is a real effect id whose profile is empty, and "unknown" is only a tag name; neither
    // resolves. IsOk afterwards shows that failed lookups do not put the reader into a failed
    // state.
    for (const char* nothing : {"m-none", "m-lost", "m-no-instance", "bare", "unknown"})
        EXPECT_EQ(dae.reader->ResolveMaterial(nothing), nullptr) << nothing;
    EXPECT_TRUE(dae.reader->IsOk());
}

TEST(DaeMaterial, TexturedDiffuseTakesTheSamplerSettings)
{
    // Image paths: an absolute one with backslashes, a relative one with a folder, a bare file
    // name, and one image with no init_from.
    const std::string images = "<image id=\"wood-img\"><init_from>C:\\art\\wood.png</init_from>"
                               "</image><image id=\"stone-img\"><init_from>textures\\stone.jpg"
                               "</init_from></image><image id=\"plain-img\"><init_from>plain.png"
                               "</init_from></image><image id=\"no-file\"/>";
    struct Case
    {
        const char* what;
        std::string settings;
        int filter;
        int wrapS;
        int wrapT;
    };
    // Traced values: LINEAR_MIPMAP_LINEAR gives filter 1, NEAREST gives 0. CLAMP and BORDER give
    // address 0, MIRROR gives 2, and an unset wrap stays 1. Lower-case texts match nothing, so
    // they leave the defaults.
    const Case cases[] = {
        {"mipmapped, clamped s",
         "<wrap_s>CLAMP</wrap_s><magfilter>LINEAR_MIPMAP_LINEAR</magfilter>", 1, 0, 1},
        {"no settings", "", 1, 1, 1},
        {"nearest, mirrored",
         "<magfilter>NEAREST</magfilter><wrap_s>MIRROR</wrap_s><wrap_t>BORDER</wrap_t>", 0, 2, 0},
        {"texts match exactly", "<magfilter>nearest</magfilter><wrap_t>clamp</wrap_t>", 1, 1, 1},
    };
    for (const Case& c : cases)
    {
        const std::string profile =
            Surface("wood-surface", "wood-img") +
            Sampler("wood-sampler", "wood-surface", c.settings) +
            Technique("<phong><diffuse><texture texture=\"wood-sampler\" texcoord=\"UV\"/>"
                      "</diffuse></phong>");
        // "models/chair" is the document's path. The expected texture file joins its folder
        // "models", "textures" and the image's file name, dropping "C:\art".
        TParsedDae dae(
            DaeDocumentText(Libraries(images, Effect("e", profile), Material("wood", "e"))),
            "models/chair");
        const std::shared_ptr<T3dEffect> effect = dae.reader->ResolveMaterial("wood");
        ASSERT_NE(effect, nullptr) << c.what;
        // A textured diffuse channel has white as its colour, whatever the sampler settings.
        EXPECT_EQ(effect->GetMaterial().diffuse, TColor(1, 1, 1, 1)) << c.what;
        EXPECT_EQ(effect->GetFilter(), c.filter) << c.what;
        EXPECT_EQ(effect->GetAddressU(), c.wrapS) << c.what;
        EXPECT_EQ(effect->GetAddressV(), c.wrapT) << c.what;
        ASSERT_NE(effect->GetTexture(), nullptr) << c.what;
        EXPECT_EQ(TextureFileOf(effect->GetTexture()), "models/textures/wood.png") << c.what;
    }

    // Only the file name of an image path counts; it is looked for beside the document.
    TParsedDae dae(DaeDocumentText(Libraries(images, "", "")), "models/chair");
    // Even an unknown material id makes the reader load the image library. GetTexturesById then
    // holds one texture per image with a file.
    dae.reader->ResolveMaterial("anything");
    const auto& textures = dae.reader->GetTexturesById();
    EXPECT_EQ(TextureFileOf(textures.at("stone-img")), "models/textures/stone.jpg");
    EXPECT_EQ(TextureFileOf(textures.at("plain-img")), "models/textures/plain.png");
    // An image without init_from gets no texture entry at all.
    EXPECT_EQ(textures.count("no-file"), 0u);
}

TEST(DaeMaterial, UndeclaredSamplerLeavesTheEffectUntextured)
{
    const std::string profile =
        Technique("<lambert><diffuse><texture texture=\"nowhere\"/></diffuse></lambert>");
    TParsedDae dae(DaeDocumentText(Libraries("", Effect("e", profile), Material("m", "e"))));
    const std::shared_ptr<T3dEffect> effect = dae.reader->ResolveMaterial("m");
    ASSERT_NE(effect, nullptr);
    // The sampler's unset values leave the effect's own: linear, wrapped.
    EXPECT_EQ(effect->GetTexture(), nullptr);
    // With no sampler found, the effect keeps its own filter 1 and address 1, and the diffuse
    // colour is still white.
    EXPECT_EQ(effect->GetFilter(), 1);
    EXPECT_EQ(effect->GetAddressU(), 1);
    EXPECT_EQ(effect->GetAddressV(), 1);
    EXPECT_EQ(effect->GetMaterial().diffuse, TColor(1, 1, 1, 1));
}
