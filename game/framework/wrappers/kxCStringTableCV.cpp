/*
 * Answers labels from the engine's string table, which is made quiet, and gives the missing-string
 * marker for every label when there is no table.
 */
#include "game/framework/wrappers/kxCStringTableCV.h"

#include "core/files/TStringTable.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

namespace TS50
{

kxIStringTable* gStringTable = nullptr;

kxCStringTableCV::kxCStringTableCV(TStringTable* table) : mTable(table)
{
    if (mTable)
        mTable->SetQuiet(true);
}

TString kxCStringTableCV::GetString(const TString& label)
{
    if (!mTable)
        return GetMissingStringMarker();
    return mTable->GetString(label);
}

} // namespace TS50
