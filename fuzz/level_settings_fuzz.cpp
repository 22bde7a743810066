// Level-settings values as a level reads them when it opens: the input's first text is the
// level's name (with an optional "-ACT" tag), the rest its "key = value" settings file. The act,
// the scene path, the intro movie of each act and the incidental sounds with their delays are
// read from any values, and the sound group made from them keeps its waits within an int.

#include "FuzzInput.h"
#include "game/entities/LevelSettings.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxCIncidentalSFXGroup.h"

#include <cstdint>
#include <cstdlib>

using namespace TS50;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::TFuzzBytes input(data, size);
    const std::string name = input.Text();
    const std::string text = input.Rest();
    kxCAttributeSet settings;
    kxCAttributeSet::LoadFromText(text.data(), text.size(), &settings);

    TString levelName;
    const int act = SplitActTag(TString(name.c_str()), levelName);
    const TString scene = ScenePathFor(levelName);
    if (scene.ByteLength() < 4)
        std::abort(); // always ends in ".psd"
    for (int a : {act, 0, 1, 2, 3, -1})
        ChooseIntroMovie(settings, a);
    const IncidentalSettings incidental = ReadIncidentalSettings(settings);
    if (incidental.minDelay <= 0 || incidental.delayRange <= 0)
        std::abort();
    kxCIncidentalSFXGroup group(incidental.minDelay, incidental.delayRange, incidental.files);
    for (int ms : {0, 16, 1000000, -5, 2147483647})
        group.Update(ms);
    return 0;
}
