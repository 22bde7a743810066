// A renderer on a device of the fake graphics system (or of the OpenGL one), in a private log
// folder, with the device's calls recorded.
#pragma once

#include "core/platform/Log.h"
#include "core/platform/Settings.h"
#include "core/platform/device/DxDevice.h"
#include "core/platform/device/TDxState.h"
#include "core/render/TDxTextureData.h"
#include "core/render/TRenderer.h"
#include "core/render/TRendererData.h"
#include "core/render/TRendererImpl.h"
#include "os/gfx/fake/GfxFakeDevice.h"
#include "os/gfx/fake/GfxFakeSystem.h"
#include "os/window/PlatMessage.h"
#include "tests/support/WindowedDeviceSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace TS50::rendertest
{

class RendererTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    // fake: the fake graphics system with its call log (its adapter described as given);
    // otherwise the OpenGL one.
    void Start(bool fake, const char* adapterDescription = nullptr)
    {
        std::string pattern = std::string(CV_TEST_BINARY_DIR) + "/rendererXXXXXX";
        folder = mkdtemp(pattern.data()) ? pattern : std::string();
        ASSERT_FALSE(folder.empty());
        SetLogDirectory(folder.c_str());
        // A device layer shut down before marks the settings ("shutdown").
        gSettings.clear();
        if (fake)
        {
            world = std::make_shared<GfxFakeWorld>();
            world->description = GfxFakeDescription::Standard();
            if (adapterDescription)
                world->description.adapters[0].identifier.description = adapterDescription;
            GfxFakeWorld::Install(world);
        }
        DxDestroyState();
        DxSetErrorBoxFunction([](PlatWindow, const std::string&, const std::string&) {});
        renderer = TRenderer::Instance();
        TDxDeviceSettings s = WindowedDeviceSettings(kWidth, kHeight);
        // The OpenGL device is multithreaded, as the engine makes it: with an asset manager the
        // loader thread uploads textures in a context of its own.
        if (!fake)
            s.behaviorFlags |= GFX_CREATE_MULTITHREADED;
        ASSERT_EQ(DxCreateDeviceFromSettings(&s, false, false), GFX_OK);
        ASSERT_NE(DxGetDevice(), nullptr);
        TDxTextureData::ChooseFormats(DxGetD3D(), 0, GfxDeviceType::Hal, GfxFormat::X8R8G8B8);
        impl = renderer->GetImpl();
        impl->OnDeviceEvent(kPhaseCreated);
        impl->ResetViewport(kWidth, kHeight);
        renderer->SetValue("initcache", "1");
        renderer->SetValue("width", "640");
        renderer->SetValue("height", "480");
        renderer->PushClipRect(TRect(0, 0, kWidth, kHeight));
        renderer->PushViewport(TRect(0, 0, kWidth, kHeight));
        if (world)
            world->ClearCalls();
    }

    void TearDown() override
    {
        TRenderer::DestroyInstance();
        PlatMsg msg;
        while (PlatPeekMessage(&msg, nullptr, PM_REMOVE))
            if (msg.message != WM_QUIT)
                PlatDispatchMessage(&msg);
        DxDestroyState();
        DxSetErrorBoxFunction(nullptr);
        if (world)
            GfxSetSystemFactory({});
        SetLogDirectory(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    GfxFakeDevice* Fake() { return static_cast<GfxFakeDevice*>(DxGetDevice()); }

    // Recorded device calls whose text starts with the prefix.
    std::vector<std::string> CallsStarting(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& call : world->Calls())
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }

    // Every state call the caches stand in front of.
    int StateCalls() const
    {
        return static_cast<int>(CallsStarting("SetRenderState").size() +
                                CallsStarting("SetTextureStageState").size() +
                                CallsStarting("SetSamplerState").size());
    }

    uint32_t RenderState(GfxRenderState state)
    {
        uint32_t value = 0;
        DxGetDevice()->GetRenderState(state, value);
        return value;
    }

    std::string Log() const
    {
        std::ifstream in(GetLogPath().CStr());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    int LogCount(const std::string& line) const
    {
        std::string log = Log();
        int count = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++count;
        return count;
    }

    std::shared_ptr<GfxFakeWorld> world;
    std::string folder;
    TRenderer* renderer = nullptr;
    TRendererImpl* impl = nullptr;
};

// Four 2D vertices of a quad, as sprites send them.
inline void MakeQuad(T2dVertex quad[4], float x, float y, float size, uint32_t argb)
{
    const float xs[4] = {x, x + size, x + size, x};
    const float ys[4] = {y, y, y + size, y + size};
    for (int i = 0; i < 4; ++i)
        quad[i] = T2dVertex{
            xs[i], ys[i], 0, TColor32(argb), xs[i] > x ? 1.0f : 0.0f, ys[i] > y ? 1.0f : 0.0f};
}

} // namespace TS50::rendertest
