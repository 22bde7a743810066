#pragma once

// Hands the platform layer and the asset manager the textures: the image file kinds the asset
// manager loads as textures, the texture entries of the engine's service table (the platform's
// texture storage and the atlases asset lists build among them), the format choice for each
// device and the texture tracker's notifications from the renderer.

namespace TS50
{

void RegisterTextureServices();

// The formats for the current device (or, while a device is being chosen, for the adapter's
// display format); false when one of the three cannot be found.
bool ChooseTextureFormatsForCurrentDevice();

} // namespace TS50
