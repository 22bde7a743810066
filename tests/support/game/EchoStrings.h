#pragma once

// The game's string table for a test: a label given a text answers with it, any other label
// answers with itself (or with the missing-string marker, as the game's own table does, when
// the test turns the echo off). It notes the language it is asked to switch to, and cannot.

#include "game/framework/kxIStringTable.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

#include <map>
#include <string>

namespace gametest
{

class EchoStrings : public TS50::kxIStringTable
{
public:
    TS50::TString GetString(const TS50::TString& label) override
    {
        const auto text = texts.find(label.CStr());
        if (text != texts.end())
            return text->second.c_str();
        return echo ? label : TS50::GetMissingStringMarker();
    }
    bool SetLanguage(const TS50::TString& code) override
    {
        language = code.CStr();
        return false;
    }

    std::map<std::string, std::string> texts;
    bool echo = true;
    std::string language;
};

} // namespace gametest
