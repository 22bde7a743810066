/*
 * Tests how inline COLLADA animation libraries become skeletal animations. Each test builds
 * animation elements from float sources, a sampler and a channel, and wraps them in a document
 * with DaeDocumentText. TParsedDae parses the document, and the test calls ReadAnimations on its
 * reader. The checks then cover which channels survive, each animation's name and duration, how
 * nested elements are walked, and how a key matrix splits into rotation, translation and scale.
 */
#include "core/model3d/TSkeletalAnimation.h"
#include "tests/core/model3d/collada/ColladaTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace TS50;

namespace
{

// One animation element: times and matrices as sources, a sampler and one channel to target.
std::string Animation(const std::string& id, const std::string& times, int keys,
                      const std::string& matrices, const std::string& target,
                      bool withOutput = true)
{
    // The output source is written by hand rather than with FloatSource, because its accessor
    // needs one float4x4 param with stride 16. Its array count always claims 16 floats per key,
    // whatever the matrices text holds, so a test can give fewer matrices than keys.
    std::string text = "<animation id=\"" + id + "\">" +
                       FloatSource(id + "-in", times, keys, "TIME") + "<source id=\"" + id +
                       "-out\"><float_array id=\"" + id + "-out-array\" count=\"" +
                       std::to_string(16 * keys) + "\">" + matrices +
                       "</float_array><technique_common><accessor source=\"#" + id +
                       "-out-array\" count=\"" + std::to_string(keys) +
                       "\" stride=\"16\"><param name=\"TRANSFORM\" type=\"float4x4\"/>"
                       "</accessor></technique_common></source>"
                       "<sampler id=\"" +
                       id + "-sampler\"><input semantic=\"INPUT\" source=\"#" + id + "-in\"/>";
    // With withOutput false the sampler has no OUTPUT input; the no-output case in the first test
    // relies on this to be dropped.
    if (withOutput)
        text += "<input semantic=\"OUTPUT\" source=\"#" + id + "-out\"/>";
    // The INTERPOLATION input points at an id that no source in the document has, yet animation
    // "a" in the first test is still read.
    return text +
           "<input semantic=\"INTERPOLATION\" source=\"#x\"/></sampler>"
           "<channel source=\"#" +
           id + "-sampler\" target=\"" + target +
           "\"/>"
           "</animation>";
}

// The animation element with the inner text added at its end.
std::string Holding(std::string animation, const std::string& inner)
{
    // rfind finds the outer element's own closing tag, so the inner text lands after its channel
    // and comes later in document order.
    return animation.insert(animation.rfind("</animation>"), inner);
}

// The trailing space lets copies be joined into one array: kIdentity + kIdentity gives 32 separate
// numbers.
const std::string kIdentity = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ";

// Records a failure unless reading succeeds with exactly one animation, and returns nullptr when
// there is none, so callers assert before use.
std::shared_ptr<TSkeletalAnimation> OnlyAnimation(TParsedDae& dae)
{
    EXPECT_TRUE(dae.reader->ReadAnimations());
    const auto& animations = dae.reader->GetAnimations();
    EXPECT_EQ(animations.size(), 1u);
    return animations.empty() ? nullptr : animations[0];
}

} // namespace

TEST(DaeAnimation, WholeMatrixChannelsBecomeKeys)
{
    // Only "a" targets a whole matrix and has an OUTPUT input. The element-indexed, translate and
    // output-less channels are dropped, and their later end times (2, 3, 9) would otherwise have
    // raised the 1.25 duration.
    const std::string library =
        "<library_animations>" +
        Animation("a", "0 0.5 1.25", 3, kIdentity + kIdentity + kIdentity, "B/transform") +
        Animation("skipped-element", "0 2", 2, kIdentity + kIdentity, "C/transform(0)(3)") +
        Animation("skipped-translate", "0 3", 2, kIdentity + kIdentity, "D/translate") +
        Animation("no-output", "0 9", 2, kIdentity + kIdentity, "E/matrix", false) +
        "</library_animations>";
    TParsedDae dae(DaeDocumentText(library));
    const std::shared_ptr<TSkeletalAnimation> animation = OnlyAnimation(dae);
    ASSERT_NE(animation, nullptr);
    // The animation takes the name "animation", not the element id "a".
    EXPECT_EQ(animation->GetName(), "animation");
    EXPECT_FLOAT_EQ(animation->GetDuration(), 1.25f);
    ASSERT_EQ(animation->GetChannels().size(), 1u);
    const TAnimChannel& channel = animation->GetChannels()[0];
    EXPECT_EQ(channel.nodeName, "B");
    EXPECT_EQ(channel.KeyCount(), 3);
    EXPECT_TRUE(channel.IsComplete());
}

TEST(DaeAnimation, KeyMatricesSplitIntoRotationTranslationAndScale)
{
    // A quarter turn about y, scaled, translated by (100, 200, 300) in centimetres.
    const float c = 0.0f;
    const float s = 1.0f;
    struct Case
    {
        const char* what;
        float sx, sy, sz;
    };
    const Case cases[] = {{"uniform 2", 2, 2, 2}, {"2 along x", 2, 1, 1}, {"none", 1, 1, 1}};
    for (const Case& k : cases)
    {
        char matrix[256];
        // The matrix text is row-major, with the columns scaled by sx, sy and sz. For "2 along x"
        // it reads "0 0 1 100 0 1 0 200 -2 0 0 300 0 0 0 1".
        std::snprintf(matrix, sizeof matrix, "%g 0 %g 100 0 %g 0 200 %g 0 %g 300 0 0 0 1", c * k.sx,
                      s * k.sz, k.sy, -s * k.sx, c * k.sz);
        const std::string library = "<library_animations>" +
                                    Animation("a", "0", 1, matrix, "B/matrix") +
                                    "</library_animations>";
        // With a unit of 0.01 metre the translations 100 and 300 become 1 and 3, while the scales
        // stay unconverted.
        TParsedDae dae(DaeDocumentText(library, "0.01"));
        const std::shared_ptr<TSkeletalAnimation> animation = OnlyAnimation(dae);
        ASSERT_NE(animation, nullptr) << k.what;
        const TAnimChannel& channel = animation->GetChannels()[0];
        ASSERT_EQ(channel.KeyCount(), 1) << k.what;
        EXPECT_FLOAT_EQ(channel.scales[0].x, k.sx) << k.what;
        EXPECT_FLOAT_EQ(channel.scales[0].y, k.sy) << k.what;
        EXPECT_FLOAT_EQ(channel.scales[0].z, k.sz) << k.what;
        EXPECT_FLOAT_EQ(channel.translations[0].x, 1.0f) << k.what;
        EXPECT_FLOAT_EQ(channel.translations[0].z, 3.0f) << k.what;
        // The same unit quaternion whatever the scale: a quarter turn about y.
        const TVec4 q = channel.rotations[0];
        // The absolute values are compared because q and -q are the same rotation; sqrt(0.5) is
        // the cosine and sine of 45 degrees, half the quarter turn.
        EXPECT_NEAR(std::fabs(q.y), std::sqrt(0.5f), 1e-5f) << k.what;
        EXPECT_NEAR(std::fabs(q.w), std::sqrt(0.5f), 1e-5f) << k.what;
        EXPECT_NEAR(q.x, 0.0f, 1e-5f) << k.what;
        EXPECT_NEAR(q.z, 0.0f, 1e-5f) << k.what;
    }
}

TEST(DaeAnimation, LibrariesMakeOneAnimationEachAndBadValuesAreSkipped)
{
    const std::string one = "<library_animations>" +
                            Animation("a", "0 1", 2, kIdentity + kIdentity, "A/transform") +
                            "</library_animations>";
    const std::string two = "<library_animations>" +
                            Animation("b", "0 2", 2, kIdentity + kIdentity, "B/transform") +
                            "</library_animations>";
    // More times than matrices, and a time count far past any array: no channel, no keys made.
    const std::string bad = "<library_animations>" +
                            Animation("c", "0 1 2", 3, kIdentity, "C/transform") + "<animation>" +
                            FloatSource("d-in", "0", 2000000000, "TIME") +
                            FloatSource("d-out", kIdentity, 1, "_") +
                            "<sampler id=\"d\"><input semantic=\"INPUT\" source=\"#d-in\"/>"
                            "<input semantic=\"OUTPUT\" source=\"#d-out\"/></sampler>"
                            "<channel source=\"#d\" target=\"D/transform\"/></animation>"
                            "</library_animations>";
    // The libraries are read in order, so animations[1] is the one from "two" and lasts 2.
    TParsedDae dae(DaeDocumentText(one + two + bad));
    EXPECT_TRUE(dae.reader->ReadAnimations());
    const auto& animations = dae.reader->GetAnimations();
    // The third library keeps no channel and so gives no animation, yet ReadAnimations still
    // returns true.
    ASSERT_EQ(animations.size(), 2u);
    EXPECT_EQ(animations[0]->GetName(), "animation");
    EXPECT_EQ(animations[1]->GetName(), "animation");
    EXPECT_FLOAT_EQ(animations[1]->GetDuration(), 2.0f);
}

TEST(DaeAnimation, NestedAnimationsAreReadAtAnyDepth)
{
    // Exporters group channels in animations inside animations; each inner one holds its own
    // sources, samplers and channels. Channels come in document order, outer before inner.
    const std::string key2 = kIdentity + kIdentity;
    std::string deep = Animation("deep", "0 4", 2, key2, "F/transform");
    // The "deep" animation ends up wrapped in 300 further animation elements.
    for (int depth = 0; depth < 300; ++depth)
        deep = "<animation>" + deep + "</animation>";
    struct Case
    {
        const char* what;
        std::string library;
        std::vector<std::string> nodes;
        float duration;
    };
    // Case two puts C inside B after B's channel, with D as B's sibling. The order is therefore B,
    // C, D, and the duration is the largest last time of any channel, C's 3.
    const Case cases[] = {
        {"one level down",
         "<animation id=\"action\">" + Animation("a", "0 1", 2, key2, "A/transform") +
             "</animation>",
         {"A"},
         1.0f},
        {"two levels down below a channel of the outer one",
         Holding(Animation("b", "0 1", 2, key2, "B/transform"),
                 "<animation>" + Animation("c", "0 3", 2, key2, "C/matrix") + "</animation>") +
             Animation("d", "0 2", 2, key2, "D/transform"),
         {"B", "C", "D"},
         3.0f},
        // Nesting deeper than any exporter writes is not walked to its end.
        {"past the depth the walk reads", deep, {}, 0.0f},
    };
    for (const Case& c : cases)
    {
        TParsedDae dae(
            DaeDocumentText("<library_animations>" + c.library + "</library_animations>"));
        EXPECT_TRUE(dae.reader->ReadAnimations()) << c.what;
        const auto& animations = dae.reader->GetAnimations();
        // An empty node list means no animation is expected at all, not an animation without
        // channels.
        if (c.nodes.empty())
        {
            EXPECT_TRUE(animations.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(animations.size(), 1u) << c.what;
        std::vector<std::string> nodes;
        for (const TAnimChannel& channel : animations[0]->GetChannels())
            nodes.push_back(channel.nodeName.CStr());
        EXPECT_EQ(nodes, c.nodes) << c.what;
        EXPECT_FLOAT_EQ(animations[0]->GetDuration(), c.duration) << c.what;
    }
}
