#pragma once

namespace TS50
{

// Puts the model-format library's shutdown into the engine's service table: the engine's main
// function frees the protobuf run time's global data as its last step.
void RegisterModelFormatServices();

} // namespace TS50
