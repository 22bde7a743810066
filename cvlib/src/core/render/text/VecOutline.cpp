/*
 * Steps through an outline program command by command to check that it stops inside the image.
 */
#include "core/render/text/VecOutline.h"

namespace TS50
{

bool VecOutlineFits(const uint8_t* data, size_t size, size_t offset)
{
    while (offset < size)
    {
        const uint8_t command = data[offset];
        const int operands = VecOperandBytes(command);
        if (operands < 0 || command == kVecEnd)
            return true;
        // A move command at byte 8 of a 10-byte image steps to 13, so the loop ends and the check
        // fails.
        offset += 1 + size_t(operands);
    }
    return false;
}

} // namespace TS50
