// A page of 2,000 characters of marked-up text (fonts, bold, italic, outlines, links), laid
// out and drawn through the glyph rasteriser: drawn cold (every glyph rasterised) and with a
// warm span cache. No device is open, so the spans stop where they would be handed to it.
// The floor looks up each character's glyph and sums its advance, the least any text drawing
// does per glyph. Prints glyphs per millisecond and the ratios.

#include "core/render/text/TCvMiniVecDraw.h"
#include "core/render/text/TFontCache.h"
#include "core/render/text/TTextGraphic.h"
#include "core/render/text/TVecFont.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <iterator>
#include <string>

using namespace TS50;

namespace
{

constexpr int kPageCharacters = 2000;

struct Page
{
    std::string text;
    std::string plain; // the characters alone
};

const Page& ThePage()
{
    static const Page page = []
    {
        const char* pieces[][2] = {
            {"The <b>lantern</b> ", "The lantern "},
            {"<i>flickers</i> beside the ", "flickers beside the "},
            {"<font size='28' color='ffd040'>old</font> ", "old "},
            {"<outline color='202020' size='2'>map</outline>, ", "map, "},
            {"<a id='clue'>a clue</a> ", "a clue "},
            {"hidden in <u>plain</u> sight. ", "hidden in plain sight. "},
        };
        Page out;
        for (size_t i = 0; int(out.plain.size()) < kPageCharacters; ++i)
        {
            out.text += pieces[i % std::size(pieces)][0];
            out.plain += pieces[i % std::size(pieces)][1];
        }
        return out;
    }();
    return page;
}

void SetGlyphs(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * int64_t(ThePage().plain.size()));
    state.counters["glyphs_per_ms"] =
        benchmark::Counter(double(state.iterations()) * double(ThePage().plain.size()) / 1000.0,
                           benchmark::Counter::kIsRate);
}

std::unique_ptr<TTextGraphic> MakePage()
{
    return TTextGraphic::Create(ThePage().text.c_str(), 1000, 2000, 0, "", 20,
                                TColor(0.1f, 0.1f, 0.1f, 1));
}

void TextLayoutPage(benchmark::State& state)
{
    auto graphic = MakePage();
    const TString a = ThePage().text.c_str(), b = (ThePage().text + " ").c_str();
    bool flip = false;
    for (auto _ : state)
    {
        graphic->SetText((flip = !flip) ? b : a);
        benchmark::DoNotOptimize(graphic->GetLineCount());
    }
    SetGlyphs(state);
}
BENCHMARK(TextLayoutPage)->Unit(benchmark::kMillisecond);

void DrawPage(benchmark::State& state, bool warm)
{
    auto graphic = MakePage();
    TCvMiniVecDraw& draw = TCvMiniVecDraw::Instance();
    // With no budget every cache entry is dropped as the next one is made: all cold.
    draw.SetCacheBudget(warm ? TCvMiniVecDraw::kDefaultCacheBudget : 0);
    graphic->Draw(TVec2(10.5f, 10), 4000, 1.0f, 1.0f);
    for (auto _ : state)
        graphic->Draw(TVec2(10.5f, 10), 4000, 1.0f, 1.0f);
    state.counters["rasterised"] = double(draw.GetRasterisedCount());
    draw.SetCacheBudget(TCvMiniVecDraw::kDefaultCacheBudget);
    SetGlyphs(state);
}

void TextDrawPageCold(benchmark::State& state)
{
    DrawPage(state, false);
}
BENCHMARK(TextDrawPageCold)->Unit(benchmark::kMillisecond);

void TextDrawPageWarm(benchmark::State& state)
{
    DrawPage(state, true);
}
BENCHMARK(TextDrawPageWarm)->Unit(benchmark::kMillisecond);

void GlyphLookupRaw(benchmark::State& state)
{
    TVecFont* font = TFontCache::Instance().GetFont("__DEFAULT");
    const std::string& plain = ThePage().plain;
    for (auto _ : state)
    {
        float advance = 0;
        for (char c : plain)
            advance += font->GetAdvance(font->FindGlyph(uint8_t(c)));
        benchmark::DoNotOptimize(advance);
    }
    SetGlyphs(state);
}
BENCHMARK(GlyphLookupRaw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* pairs[][2] = {{"TextLayoutPage", "GlyphLookupRaw"},
                              {"TextDrawPageCold", "GlyphLookupRaw"},
                              {"TextDrawPageWarm", "GlyphLookupRaw"}};
    bench::PrintRatios(reporter, pairs, std::size(pairs),
                       "text: ratio to looking up each glyph (time per glyph)", 16, 14);
    for (const char* name : {"TextLayoutPage", "TextDrawPageCold", "TextDrawPageWarm"})
    {
        double time = 0, floor = 0;
        if (reporter.Times(name, "GlyphLookupRaw", time, floor))
            bench::PrintRatioLine("  %-16s %10.0f glyphs/ms", name, 1e6 / time);
    }
    benchmark::Shutdown();
    return 0;
}
