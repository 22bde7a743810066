#pragma once

// Hands the engine what the 3D side provides below it: the 3D effect classes for the
// renderer's K3D effect factory, the freeing of the outline buffers at shutdown (the layers
// below reach them only through the service table), and the model containers as the asset
// kinds "k3d" and "dae".

namespace TS50
{

void RegisterModel3dServices();

} // namespace TS50
