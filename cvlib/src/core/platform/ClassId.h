#pragma once

namespace TS50
{

// The identity of an engine class: the address of the class's own static ClassId function.
// Classes handed around by their base answer kind tests by comparing such identities.
using TClassId = const void*;

} // namespace TS50
