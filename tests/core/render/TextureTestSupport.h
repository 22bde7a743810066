#pragma once

// Textures on the fake graphics device: a device with the caps a test asks for, handed to the
// texture data, the formats chosen for it, and a scratch folder holding copies of the image
// fixtures under the names a test wants.

#include "tests/support/TempFolder.h"

#include "core/files/FileSystem.h"
#include "core/render/TDxTextureData.h"
#include "os/gfx/fake/GfxFakeDevice.h"
#include "os/gfx/fake/GfxFakeSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace TS50
{

class FakeTextureTest : public ::testing::Test
{
protected:
    void SetUp() override { MakeDevice(GfxFakeDescription::StandardCaps()); }

    void TearDown() override
    {
        TDxTextureData::UseDevice(nullptr, nullptr);
        device.reset();
        system.reset();
        mScratch.reset();
    }

    // textureFormats: what the adapter offers for textures (empty = the standard list).
    void MakeDevice(const GfxCaps& caps, std::vector<GfxFormat> textureFormats = {})
    {
        TDxTextureData::UseDevice(nullptr, nullptr);
        device.reset();
        world->description = GfxFakeDescription::Standard();
        GfxFakeAdapter& adapter = world->description.adapters[0];
        adapter.caps[GfxDeviceType::Hal] = caps;
        if (!textureFormats.empty())
            adapter.textureFormats = textureFormats;
        system = world->CreateSystem(world);
        GfxPresentParameters p;
        p.backBufferWidth = 64;
        p.backBufferHeight = 32;
        p.backBufferFormat = GfxFormat::X8R8G8B8;
        p.windowed = true;
        ASSERT_EQ(system->CreateDevice(0, GfxDeviceType::Hal, nullptr,
                                       GFX_CREATE_HARDWARE_VERTEXPROCESSING, p, device),
                  GFX_OK);
        deviceCaps = caps;
        TDxTextureData::UseDevice(device.get(), &deviceCaps);
        TDxTextureData::ChooseFormats(system.get(), 0, GfxDeviceType::Hal, GfxFormat::X8R8G8B8);
    }

    static GfxCaps CapsWith(uint32_t textureCaps)
    {
        GfxCaps caps = GfxFakeDescription::StandardCaps();
        caps.textureCaps |= textureCaps;
        return caps;
    }

    // Copies a fixture image into the scratch folder; returns its name there as a disk name.
    std::string Place(const std::string& fixture, const std::string& as)
    {
        if (!mScratch)
        {
            mScratch.emplace();
            root = mScratch->Path();
        }
        std::filesystem::copy_file(std::filesystem::path(CV_IMAGE_FIXTURES_DIR) / fixture,
                                   root / as, std::filesystem::copy_options::overwrite_existing);
        return Name(as);
    }
    // The disk name of a file in the scratch folder (which need not exist).
    std::string Name(const std::string& file) const { return "::" + (root / file).string(); }

    std::shared_ptr<GfxFakeWorld> world = std::make_shared<GfxFakeWorld>();
    std::unique_ptr<GfxSystem> system;
    std::unique_ptr<GfxDevice> device;
    GfxCaps deviceCaps;
    std::optional<TTempFolder> mScratch;
    std::filesystem::path root;
};

} // namespace TS50
