#pragma once

// Packs (".cvp"): many asset files bundled in one file that is mapped read-only.
//
// Format, integers little-endian: "CVPK", a signed 32-bit entry count, then per entry a name
// length byte, the name (UTF-8, "/" between folders), a 32-bit offset from the start of the
// pack and a 32-bit length.

#include "core/platform/TString.h"

#include <memory>

namespace TS50
{

class TFileMapData;
class TMutex;

// Mounts, in name order, every file of the folder whose name contains ".cvp"; a later pack's
// entry replaces an earlier one of the same name.
void MountPacks(TString diskFolder, TStringMap* index);
// Reads one pack's table into the index and maps the pack. A damaged table mounts nothing.
void MountPack(TStringMap* index, TString packName);

// The pack lock guards the list of mounted packs.
TMutex* GetPackLock();
int GetPackCount();
// The mapping of a mounted pack (null for a slot outside the list); call under the pack lock.
std::shared_ptr<TFileMapData> GetPackMapping(int slot);

} // namespace TS50
