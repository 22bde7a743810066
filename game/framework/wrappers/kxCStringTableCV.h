#pragma once

// The string table over the engine's. Menus look labels up freely and skip those that come
// back as the missing-string marker, so the engine table is made quiet: a missing label is
// expected here and not worth a log line.

#include "game/framework/kxIStringTable.h"

namespace TS50
{

class TStringTable;

class kxCStringTableCV : public kxIStringTable
{
public:
    // table is not owned; it may be null (every label is then missing).
    explicit kxCStringTableCV(TStringTable* table);

    TString GetString(const TString& label) override;

private:
    TStringTable* mTable;
};

// The game's table, made by the start-up over the platform's; null before.
extern kxIStringTable* gStringTable;

} // namespace TS50
