#pragma once

// Hands the platform layer text's share of the render services: the glyph rasteriser's making,
// calibration and release, the font cache's release, the statistics overlay and the resource
// report.

namespace TS50
{

void RegisterTextServices();

} // namespace TS50
