#pragma once

#include "game/framework/kxIFont.h"

namespace TS50
{

class kxCFontCV : public kxIFont
{
public:
    // Layouts name the fonts' source files ("fonts/HOGList.ttf"); the engine reads the
    // converted ".mvec" of the same name, so everything from the first "." on is replaced.
    kxCFontCV(const TString& file, int size);

    void SetName(TString name) override { mName = name; }
    void SetSize(uint16_t size) override { mSize = size; }
    TString GetName() const override { return mName; }
    uint16_t GetSize() const override { return mSize; }

    static TString EngineFontName(const TString& file);

private:
    TString mName;
    uint16_t mSize;
};

} // namespace TS50
