/*
 * Wraps an engine string table for the game and silences its own reports.
 */
#include "game/framework/kxCStringTableCV.h"

#include "core/files/TStringTable.h"
#include "game/framework/kxCPlatformCV.h"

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
    // With no table, every label gets the missing-string marker.
    if (!mTable)
        return GetMissingStringMarker();
    return mTable->GetString(label);
}

} // namespace TS50
