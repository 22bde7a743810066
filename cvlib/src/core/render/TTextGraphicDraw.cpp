/*
 * Gives the text graphic's Draw an empty body, so drawing one does nothing.
 */
#include "core/render/TTextGraphic.h"

namespace TS50
{

void TTextGraphic::Draw(const TVec2&, unsigned, float, float, std::shared_ptr<TTexture>) {}

} // namespace TS50
