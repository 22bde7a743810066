// A typical hidden-object frame drawn through the graphics device interface only, against a
// bare OpenGL program drawing the same geometry with the same state changes: a full-screen
// 1024x768 background, 150 alpha-blended 128-pixel sprites from five textures, 4,000 additive
// particle quads in one indexed batch, and one line of text as pre-transformed line lists.
// The same frame drawn as the game draws it (textures, the renderer and its draw cache, the
// line of text laid out and drawn through the glyph rasteriser with a warm span cache) is
// measured against the device frame, and against the naive floor: a bare OpenGL program that
// draws the same frame as a straightforward engine would, every quad blended and alpha-tested
// (the background too) with the same texture and blend changes. The game's frame draws the
// background as any sprite, with the default blend: the renderer sends an opaque texture at
// full opacity with blending off. Prints ms per frame and the ratios at the end. Run it on a
// display (or under Xvfb).

#include "core/platform/device/DxDevice.h"
#include "core/platform/device/TDxState.h"
#include "core/render/TDxTextureData.h"
#include "core/render/TEffect.h"
#include "core/render/TRenderer.h"
#include "core/render/TRendererImpl.h"
#include "core/render/TSurfaceTexture.h"
#include "core/render/text/TCvMiniVecDraw.h"
#include "core/render/text/TTextGraphic.h"
#include "os/gfx/GfxSystem.h"
#include "os/gfx/gl/GlSystem.h"
#include "os/window/PlatWindow.h"

#include "BenchRatio.h"
#include "BenchRenderer.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

using namespace TS50;

namespace
{

// The back buffer and every window here are 1024 x 768, the size the scene's background quad and
// the projections below are built for.
constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
constexpr int kSprites = 150;
constexpr int kSpriteTextures = 5;
constexpr int kParticles = 4000;
// 40 columns of 12 one-pixel spans each, so 480 lines drawn from 960 vertices.
constexpr int kGlyphSpans = 40 * 12;

// 24 bytes: position at 0, colour at 12, texture coordinates at 16. ArraysFor relies on these
// offsets.
struct Vertex2d
{
    float x, y, z;
    uint32_t color;
    float u, v;
};
// 28 bytes: the extra rhw float moves the colour to 16 and the texture coordinates to 20. This is
// the layout of the pre-transformed text lines.
struct VertexScreen
{
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};

// The frame's geometry, made once and drawn by both sides.
struct Scene
{
    // One quad as a four-vertex fan, covering the whole 1024 x 768 screen in opaque white.
    Vertex2d background[4];
    std::vector<Vertex2d> sprites; // 4 per sprite, drawn as fans
    std::vector<Vertex2d> particles;
    std::vector<uint16_t> particleIndices;
    std::vector<VertexScreen> text;
    std::vector<uint32_t> backgroundPixels;
    std::vector<uint32_t> spritePixels[kSpriteTextures];
    std::vector<uint32_t> particlePixels;

    Scene()
    {
        // Fills four corners clockwise from the top left with texture coordinates 0..1. That order
        // is what lets a fan of 4 vertices, or the indices 0,1,2 and 0,2,3, make the two
        // triangles.
        auto quad = [](Vertex2d* v, float x, float y, float w, float h, uint32_t c)
        {
            v[0] = {x, y, 0.1f, c, 0, 0};
            v[1] = {x + w, y, 0.1f, c, 1, 0};
            v[2] = {x + w, y + h, 0.1f, c, 1, 1};
            v[3] = {x, y + h, 0.1f, c, 0, 1};
        };
        quad(background, 0, 0, kWidth, kHeight, 0xFFFFFFFF);
        sprites.resize(kSprites * 4);
        // The modulus keeps each 128-pixel sprite on screen: x stays within 0..895 and y within
        // 0..639. For i = 10, x = 970 % 896 = 74 and y = 530 % 640 = 530.
        for (int i = 0; i < kSprites; ++i)
            quad(&sprites[i * 4], float((i * 97) % (kWidth - 128)),
                 float((i * 53) % (kHeight - 128)), 128, 128, 0xE0FFFFFF);
        particles.resize(kParticles * 4);
        // With 4,000 quads the highest vertex index is 15,999, which still fits the 16-bit indices
        // used by both sides.
        for (int i = 0; i < kParticles; ++i)
        {
            quad(&particles[i * 4], float((i * 37) % (kWidth - 16)),
                 float((i * 71) % (kHeight - 16)), 16, 16, 0x80FFC080);
            for (uint16_t k : {0, 1, 2, 0, 2, 3})
                particleIndices.push_back(uint16_t(i * 4 + k));
        }
        // Spans step 14 pixels per column and wobble by up to 2 pixels across. For i = 25, x = 100
        // + 2 * 14 + 1 = 129 and y = 701; the span runs 6 to 9 pixels to the right.
        for (int i = 0; i < kGlyphSpans; ++i)
        {
            float x = 100.0f + float(i / 12) * 14 + float(i % 3);
            float y = 700.0f + float(i % 12);
            text.push_back({x, y, 0, 1, 0xFFFFFFFF, 0, 0});
            text.push_back({x + 6 + float(i % 4), y, 0, 1, 0xFFFFFFFF, 0, 0});
        }
        backgroundPixels.resize(size_t(kWidth) * kHeight);
        // The top byte is forced to 0xFF so the background is fully opaque; the low 24 bits vary
        // from pixel to pixel with the index.
        for (size_t i = 0; i < backgroundPixels.size(); ++i)
            backgroundPixels[i] = 0xFF000000 | uint32_t(i * 2654435761u >> 8);
        // The first 8 columns of each 128-pixel row get alpha 0, which the alpha test drops. The
        // colour bits never reach the alpha byte, since t * 40 + i peaks at 160 + 16,383.
        for (int t = 0; t < kSpriteTextures; ++t)
        {
            spritePixels[t].resize(128 * 128);
            for (size_t i = 0; i < spritePixels[t].size(); ++i)
                spritePixels[t][i] = (i % 128 < 8 ? 0x00u : 0xFF000000u) | uint32_t(t * 40 + i);
        }
        // Every particle texel is white at half alpha.
        particlePixels.assign(16 * 16, 0x80FFFFFF);
    }
};

// Built on the first call and shared by every benchmark, so all four draw identical data.
// Generating the pixels stays outside their timing loops.
const Scene& TheScene()
{
    static const Scene scene;
    return scene;
}

// Returns a null window on failure, which callers check before using it.
PlatWindow MakeWindow(const char* name)
{
    PlatWindowDesc desc;
    desc.className = name;
    desc.clientWidth = kWidth;
    desc.clientHeight = kHeight;
    PlatWindow window = PlatCreateWindow(desc);
    if (window)
        PlatShowWindow(window, SW_SHOW);
    return window;
}

// --- through the device ---

std::shared_ptr<GfxTexture> Upload(GfxDevice& device, uint32_t w, uint32_t h,
                                   const std::vector<uint32_t>& pixels)
{
    // Returns null when the texture can't be created. Rows are copied one at a time because the
    // locked pitch can be wider than w * 4 bytes.
    std::shared_ptr<GfxTexture> t;
    if (GfxFailed(device.CreateTexture(w, h, 1, 0, GfxFormat::A8R8G8B8, GfxPool::Managed, t)))
        return nullptr;
    GfxLockedRect locked;
    t->LockRect(0, locked, nullptr, GFX_LOCK_DISCARD);
    for (uint32_t y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch,
                    &pixels[size_t(y) * w], w * 4);
    t->UnlockRect(0);
    return t;
}

// Sets all three states on every call, so each draw's blend is stated explicitly rather than left
// over from the previous draw.
void Blend(GfxDevice& d, bool on, uint32_t src, uint32_t dst)
{
    d.SetRenderState(GfxRenderState::AlphaBlendEnable, on ? 1 : 0);
    d.SetRenderState(GfxRenderState::SrcBlend, src);
    d.SetRenderState(GfxRenderState::DestBlend, dst);
}

void DeviceFrame(benchmark::State& state)
{
    const Scene& scene = TheScene();
    std::unique_ptr<GfxSystem> system = GlCreateSystem();
    // No window is made without a graphics system; the check below then skips the run.
    PlatWindow window = system ? MakeWindow("device frame") : nullptr;
    std::unique_ptr<GfxDevice> device;
    GfxPresentParameters p;
    p.backBufferWidth = kWidth;
    p.backBufferHeight = kHeight;
    p.backBufferFormat = GfxFormat::X8R8G8B8;
    p.windowed = true;
    p.enableAutoDepthStencil = true;
    p.autoDepthStencilFormat = GfxFormat::D24S8;
    p.presentationInterval = GFX_PRESENT_INTERVAL_IMMEDIATE;
    if (!window || GfxFailed(system->CreateDevice(0, GfxDeviceType::Hal, window,
                                                  GFX_CREATE_HARDWARE_VERTEXPROCESSING, p, device)))
    {
        state.SkipWithError("no graphics device");
        return;
    }
    GfxDevice& d = *device;
    auto background = Upload(d, kWidth, kHeight, scene.backgroundPixels);
    std::shared_ptr<GfxTexture> sprites[kSpriteTextures];
    for (int t = 0; t < kSpriteTextures; ++t)
        sprites[t] = Upload(d, 128, 128, scene.spritePixels[t]);
    auto particle = Upload(d, 16, 16, scene.particlePixels);
    // The engine's 2D projection and states.
    GfxMatrix proj;
    // Maps pixel x to 2x/1024 − 1 − 1/1024 and y to the mirror image, so y grows downward. The −1
    // edge lands at x = 0.5, half a pixel in from the left edge.
    proj.m[0][0] = 2.0f / kWidth;
    proj.m[1][1] = -2.0f / kHeight;
    proj.m[3][0] = -1.0f - 1.0f / kWidth;
    proj.m[3][1] = 1.0f + 1.0f / kHeight;
    d.SetTransform(GfxTransformState::Projection, proj);
    d.SetRenderState(GfxRenderState::Lighting, 0);
    d.SetRenderState(GfxRenderState::CullMode, GFX_CULL_NONE);
    d.SetRenderState(GfxRenderState::ZEnable, 0);
    d.SetTextureStageState(0, GfxTextureStageState::AlphaOp, GFX_TOP_MODULATE);
    // The renderer's 2D defaults: bilinear filtering, and an alpha test that drops the fully
    // transparent pixels of every blended draw (the opaque background draws without it).
    for (GfxSamplerState filter :
         {GfxSamplerState::MinFilter, GfxSamplerState::MagFilter, GfxSamplerState::MipFilter})
        d.SetSamplerState(0, filter, GFX_TEXF_LINEAR);
    d.SetRenderState(GfxRenderState::AlphaRef, 1);
    d.SetRenderState(GfxRenderState::AlphaFunc, GFX_CMP_GREATEREQUAL);
    // Blend and alpha-test states are set again in every frame because the previous frame ends
    // with blending on for the text.
    for (auto _ : state)
    {
        d.BeginScene();
        d.Clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1, 0);
        // This is the format code used for Vertex2d draws; the text switches to the VertexScreen
        // code below.
        d.SetFVF(0x142);
        d.SetTexture(0, background.get());
        Blend(d, false, GFX_BLEND_ONE, GFX_BLEND_ZERO);
        d.SetRenderState(GfxRenderState::AlphaTestEnable, 0);
        // A four-vertex fan gives two triangles.
        d.DrawPrimitiveUP(GfxPrimitiveType::TriangleFan, 2, scene.background, sizeof(Vertex2d));
        Blend(d, true, GFX_BLEND_SRCALPHA, GFX_BLEND_INVSRCALPHA);
        d.SetRenderState(GfxRenderState::AlphaTestEnable, 1);
        for (int i = 0; i < kSprites; ++i)
        {
            d.SetTexture(0, sprites[i % kSpriteTextures].get());
            d.DrawPrimitiveUP(GfxPrimitiveType::TriangleFan, 2, &scene.sprites[i * 4],
                              sizeof(Vertex2d));
        }
        d.SetTexture(0, particle.get());
        Blend(d, true, GFX_BLEND_SRCALPHA, GFX_BLEND_ONE);
        // 16,000 vertices and 8,000 triangles from 24,000 indices are sent in one call.
        d.DrawIndexedPrimitiveUP(GfxPrimitiveType::TriangleList, 0, kParticles * 4, kParticles * 2,
                                 scene.particleIndices.data(), GfxIndexFormat::Index16,
                                 scene.particles.data(), sizeof(Vertex2d));
        // With no texture bound, the lines take their vertex colour only.
        d.SetTexture(0, nullptr);
        Blend(d, true, GFX_BLEND_SRCALPHA, GFX_BLEND_INVSRCALPHA);
        d.SetFVF(0x144);
        d.DrawPrimitiveUP(GfxPrimitiveType::LineList, kGlyphSpans, scene.text.data(),
                          sizeof(VertexScreen));
        d.EndScene();
        d.Present();
    }
    // Waits until the driver has drawn every queued frame before the textures, device and window
    // are released.
    glFinish();
    // One item per frame, so the reporter's time per item is the time per frame.
    state.SetItemsProcessed(state.iterations());
    background.reset();
    particle.reset();
    for (auto& t : sprites)
        t.reset();
    // The textures go first, then the device, then the window it renders into.
    device.reset();
    PlatDestroyWindow(window);
}

// --- through textures, the renderer and its draw cache ---

std::shared_ptr<TTexture> MakeTexture(uint32_t w, uint32_t h, bool alpha,
                                      const std::vector<uint32_t>& pixels)
{
    std::shared_ptr<TTexture> t = TTexture::Create(int32_t(w), int32_t(h), alpha);
    uint32_t* bits = nullptr;
    int32_t pitch = 0;
    if (!t || !t->Lock(&bits, &pitch, kLockWriteDiscard))
        return nullptr;
    for (uint32_t y = 0; y < h; ++y)
        std::memcpy(bits + size_t(y) * pitch, &pixels[size_t(y) * w], w * 4);
    t->Unlock();
    return t;
}

void RendererFrame(benchmark::State& state)
{
    const Scene& scene = TheScene();
    // A failed start still leaves a renderer instance, so it is destroyed before skipping.
    if (!bench::StartRenderer(kWidth, kHeight))
    {
        TRenderer::DestroyInstance();
        state.SkipWithError("no graphics device");
        return;
    }
    TRenderer* renderer = TRenderer::Instance();
    auto background = MakeTexture(kWidth, kHeight, false, scene.backgroundPixels);
    std::shared_ptr<TTexture> sprites[kSpriteTextures];
    for (int t = 0; t < kSpriteTextures; ++t)
        sprites[t] = MakeTexture(128, 128, true, scene.spritePixels[t]);
    auto particle = MakeTexture(16, 16, true, scene.particlePixels);
    // The particle system's and the text's vertices, in the renderer's own layouts.
    std::vector<T2dVertex> particles(scene.particles.size());
    // A byte copy, so it assumes T2dVertex has Vertex2d's size and field order. The byte count
    // comes from T2dVertex.
    std::memcpy(static_cast<void*>(particles.data()), scene.particles.data(),
                particles.size() * sizeof(T2dVertex));
    // The line of text as the game draws it: laid out once, its glyphs' spans cached after the
    // first frame. The rasteriser calibrates on the device before the first frame begins.
    TCvMiniVecDraw::Instance();
    auto text = TTextGraphic::Create("Find the <b>brass key</b> hidden in the <i>library</i>.", 900,
                                     40, 0, "", 22, TColor(1, 1, 1, 1));
    std::shared_ptr<T2dEffect> effect = renderer->GetDefault2dEffect();
    // Made once outside the loop: drawn at the origin, full opacity, scale 1.
    TDrawSpec backgroundSpec({0, 0}, 1.0f, 1.0f, kDrawUseOrigin);
    for (auto _ : state)
    {
        // If a frame can't begin, the run ends early; only the frames that were drawn are counted.
        if (!renderer->BeginDraw())
            break;
        DxGetDevice()->Clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1, 0);
        renderer->Begin2d();
        background->Draw(backgroundSpec);
        for (int i = 0; i < kSprites; ++i)
        {
            const Vertex2d& corner = scene.sprites[i * 4];
            // 0xE0 / 255 ≈ 0.878 is the same opacity the device frame carries in the sprite vertex
            // alpha.
            TDrawSpec spec({corner.x, corner.y}, float(0xE0) / 255.0f, 1.0f, kDrawUseOrigin);
            sprites[i % kSpriteTextures]->Draw(spec);
        }
        effect->SetTexture(particle);
        effect->SetBlendMode(2);
        renderer->DrawIndexedVertices(
            kPrimTriangleList, TVertexSet(particles.data(), int(particles.size())),
            scene.particleIndices.data(), int(scene.particleIndices.size()));
        // Reset after the batch so the text that follows does not inherit the particle texture or
        // blend mode.
        effect->SetTexture(nullptr);
        effect->SetBlendMode(0);
        text->Draw(TVec2(40, 700), 40, 1.0f, 1.0f);
        renderer->End2d();
        renderer->EndDraw(true);
        DxGetDevice()->Present();
    }
    glFinish();
    state.SetItemsProcessed(state.iterations());
    // Released in the reverse of the order they were made: text, rasteriser, textures, then the
    // renderer.
    text.reset();
    TCvMiniVecDraw::DestroyInstance();
    background.reset();
    particle.reset();
    for (auto& t : sprites)
        t.reset();
    TRenderer::DestroyInstance();
}

// --- the floor: the same frame in bare OpenGL ---

GLuint GlUpload(uint32_t w, uint32_t h, const std::vector<uint32_t>& pixels)
{
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Sampled as the device samples a one-level texture under the renderer's linear filters.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(w), GLsizei(h), 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    return t;
}

// The colour and texture-coordinate offsets follow from the stride. At 24 (Vertex2d) colour sits
// at 12 and u, v at 16; otherwise (28, VertexScreen) they sit at 16 and 20.
void ArraysFor(const void* v, GLsizei stride, bool texture)
{
    const auto* b = static_cast<const uint8_t*>(v);
    glVertexPointer(3, GL_FLOAT, stride, b);
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, b + (stride == 24 ? 12 : 16));
    if (texture)
        glTexCoordPointer(2, GL_FLOAT, stride, b + (stride == 24 ? 16 : 20));
}

// The same calls as the device frame (blending and the alpha test off for the background) when
// naive is false; every quad blended and alpha-tested when it is.
void DrawBareGlFrames(benchmark::State& state, bool naive)
{
    const Scene& scene = TheScene();
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    // The context is only attempted on a window; a missing window or context skips the run.
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context)
    {
        state.SkipWithError("no OpenGL window");
        return;
    }
    // Swap interval 0 turns off waiting for the display, matching the device's immediate
    // presentation, so frame times are not capped at the refresh rate.
    SDL_GL_SetSwapInterval(0);
    GLuint background = GlUpload(kWidth, kHeight, scene.backgroundPixels);
    GLuint sprites[kSpriteTextures];
    for (int t = 0; t < kSpriteTextures; ++t)
        sprites[t] = GlUpload(128, 128, scene.spritePixels[t]);
    GLuint particle = GlUpload(16, 16, scene.particlePixels);
    // Fetched at run time through SDL and used with the same factors for colour and alpha.
    auto blendFuncSeparate =
        reinterpret_cast<PFNGLBLENDFUNCSEPARATEPROC>(SDL_GL_GetProcAddress("glBlendFuncSeparate"));
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Pixel 0 spans −0.5..0.5, so vertices at integer pixel positions land on pixel centres. The
    // bottom and top are swapped so y grows downward.
    glOrtho(-0.5, kWidth - 0.5, kHeight - 0.5, -0.5, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // 1/255 is the same threshold as the device's AlphaRef 1 on the 0–255 scale: only fully
    // transparent texels are dropped.
    glAlphaFunc(GL_GEQUAL, 1.0f / 255.0f);
    for (auto _ : state)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, background);
        // The naive frame blends and alpha-tests the opaque background as any other quad; the
        // plain frame turns both off, as the device frame does.
        if (naive)
        {
            glEnable(GL_BLEND);
            glEnable(GL_ALPHA_TEST);
            blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA,
                              GL_ONE_MINUS_SRC_ALPHA);
        }
        else
        {
            glDisable(GL_BLEND);
            glDisable(GL_ALPHA_TEST);
        }
        ArraysFor(scene.background, sizeof(Vertex2d), true);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        // Blending and the alpha test are turned back on for the sprites every frame, whichever
        // way the background was drawn.
        glEnable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
        blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA,
                          GL_ONE_MINUS_SRC_ALPHA);
        for (int i = 0; i < kSprites; ++i)
        {
            glBindTexture(GL_TEXTURE_2D, sprites[i % kSpriteTextures]);
            ArraysFor(&scene.sprites[i * 4], sizeof(Vertex2d), true);
            glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        }
        glBindTexture(GL_TEXTURE_2D, particle);
        blendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_SRC_ALPHA, GL_ONE);
        ArraysFor(scene.particles.data(), sizeof(Vertex2d), true);
        glDrawElements(GL_TRIANGLES, GLsizei(scene.particleIndices.size()), GL_UNSIGNED_SHORT,
                       scene.particleIndices.data());
        // Texturing is off for the lines, and no texture-coordinate pointer is set for them.
        glDisable(GL_TEXTURE_2D);
        blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA,
                          GL_ONE_MINUS_SRC_ALPHA);
        ArraysFor(scene.text.data(), sizeof(VertexScreen), false);
        glDrawArrays(GL_LINES, 0, GLsizei(scene.text.size()));
        SDL_GL_SwapWindow(window);
    }
    glFinish();
    state.SetItemsProcessed(state.iterations());
    // The GL textures are deleted while their context is still current, before the context and
    // window go.
    glDeleteTextures(1, &background);
    glDeleteTextures(kSpriteTextures, sprites);
    glDeleteTextures(1, &particle);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
}

void BareGlFrame(benchmark::State& state)
{
    DrawBareGlFrames(state, false);
}

void BareGlNaiveFrame(benchmark::State& state)
{
    DrawBareGlFrames(state, true);
}

} // namespace

// Wall-clock time: the software rasteriser draws on its own threads. Each runs three times and
// the ratios take the fastest run of each (bench/BenchRatio.h).
BENCHMARK(BareGlFrame)->Unit(benchmark::kMillisecond)->MinTime(1.5)->Repetitions(3)->UseRealTime();
BENCHMARK(BareGlNaiveFrame)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.5)
    ->Repetitions(3)
    ->UseRealTime();
BENCHMARK(DeviceFrame)->Unit(benchmark::kMillisecond)->MinTime(1.5)->Repetitions(3)->UseRealTime();
BENCHMARK(RendererFrame)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.5)
    ->Repetitions(3)
    ->UseRealTime();

int main(int argc, char** argv)
{
    // Inserts the interleaving switch after the program name and updates argc; Initialize then
    // reads that copy. The vector lives until main returns.
    std::vector<char*> arguments = bench::ArgumentsTakingTurns(argc, argv);
    benchmark::Initialize(&argc, arguments.data());
    // Keyed by function name, since MinTime, Repetitions and UseRealTime lengthen the full
    // benchmark names.
    bench::RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* pairs[][2] = {{"DeviceFrame", "BareGlFrame"}};
    bench::PrintRatios(reporter, pairs, std::size(pairs), "hidden-object frame, device / bare GL",
                       11, 11);
    double device = 0, floor = 0;
    // Times are nanoseconds per frame; dividing by 1e6 gives milliseconds, so 2,500,000 ns prints
    // as 2.50 ms.
    if (reporter.Times("DeviceFrame", "BareGlFrame", device, floor))
        std::printf("  %.2f ms per frame vs %.2f ms\n", device / 1e6, floor / 1e6);
    const char* enginePairs[][2] = {{"RendererFrame", "DeviceFrame"}};
    bench::PrintRatios(reporter, enginePairs, std::size(enginePairs),
                       "hidden-object frame, textures and renderer / device", 13, 11);
    double engine = 0;
    // device is filled again here with the same DeviceFrame time as before.
    if (reporter.Times("RendererFrame", "DeviceFrame", engine, device))
        std::printf("  %.2f ms per frame vs %.2f ms\n", engine / 1e6, device / 1e6);
    const char* naivePairs[][2] = {{"RendererFrame", "BareGlNaiveFrame"}};
    bench::PrintRatios(reporter, naivePairs, std::size(naivePairs),
                       "hidden-object frame, the game's way / naive bare GL (every quad blended)",
                       13, 16);
    double naive = 0;
    // engine is filled again with the same RendererFrame time; only the naive floor is new.
    if (reporter.Times("RendererFrame", "BareGlNaiveFrame", engine, naive))
        std::printf("  %.2f ms per frame vs %.2f ms\n", engine / 1e6, naive / 1e6);
    benchmark::Shutdown();
    return 0;
}
