/*
 * Lists every usable way to run the graphics system and searches that list for device settings.
 * Enumerate walks each adapter's display modes, then each device type, then each pairing of
 * adapter format, back-buffer format and windowed or full screen, and builds a tree: adapter info
 * owns device infos, which own combos. Each combo points back to its adapter and device, so it
 * stays valid only while the enumeration that made it lives. A settings search first turns the
 * wished settings and match options into an optimal target, drops combos that break a preserved
 * part, and ranks the rest. It then fills valid settings from the best combo. DxGetEnumeration
 * caches one enumeration in the shared device state, and the public search builds it on first use.
 */
#include "core/platform/device/TDxEnumeration.h"

#include "core/platform/TextConversion.h"
#include "core/platform/device/TDxState.h"
#include "os/gfx/GfxRules.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace TS50
{

namespace
{

// Adapter formats whose display modes are listed. The desktop format is added to an adapter's
// formats later even when it is not in this list.
constexpr GfxFormat kAdapterFormats[] = {GfxFormat::X8R8G8B8, GfxFormat::X1R5G5B5,
                                         GfxFormat::R5G6B5, GfxFormat::A2R10G10B10};

// Each of these is tried as the back buffer against every adapter format, once for full screen and
// once windowed.
constexpr GfxFormat kBackBufferFormats[] = {GfxFormat::A8R8G8B8,    GfxFormat::X8R8G8B8,
                                            GfxFormat::A2R10G10B10, GfxFormat::R5G6B5,
                                            GfxFormat::A1R5G5B5,    GfxFormat::X1R5G5B5};

// Kept in this order in each combo's list, so when two formats score the same in
// ChooseDepthStencil the earlier one wins.
constexpr GfxFormat kDepthStencilFormats[] = {GfxFormat::D16,     GfxFormat::D15S1,
                                              GfxFormat::D24X8,   GfxFormat::D24S8,
                                              GfxFormat::D24X4S4, GfxFormat::D32};

// Candidates for a combo's present intervals; BuildComboLists keeps DEFAULT for every combo and
// the others only when the caps allow them.
constexpr uint32_t kPresentIntervals[] = {
    GFX_PRESENT_INTERVAL_IMMEDIATE, GFX_PRESENT_INTERVAL_DEFAULT, GFX_PRESENT_INTERVAL_ONE,
    GFX_PRESENT_INTERVAL_TWO,       GFX_PRESENT_INTERVAL_THREE,   GFX_PRESENT_INTERVAL_FOUR};

// Hal is taken on its caps alone; Sw and Ref must also create a test device in EnumerateDevices.
constexpr GfxDeviceType kDeviceTypes[] = {GfxDeviceType::Hal, GfxDeviceType::Sw,
                                          GfxDeviceType::Ref};

// All vertex-processing bits together, so ChooseBehaviorFlags can clear every one of them before
// setting software processing.
constexpr uint32_t kVertexProcessingFlags = GFX_CREATE_SOFTWARE_VERTEXPROCESSING |
                                            GFX_CREATE_HARDWARE_VERTEXPROCESSING |
                                            GFX_CREATE_MIXED_VERTEXPROCESSING;

template <class T> bool Contains(const std::vector<T>& list, const T& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// UTF-16 of a UTF-8 text, at most maxUnits units (a pair is never split).
std::u16string ToUtf16(const std::string& text, size_t maxUnits)
{
    std::u16string wide = Utf8ToWide(TString(text.c_str()));
    // Cuts only when the text is too long. If the last kept unit is a high surrogate (0xD800 to
    // 0xDBFF), one more unit goes. For example, with maxUnits 100 and a high surrogate at index
    // 99, the result holds 99 units.
    if (wide.size() > maxUnits)
    {
        size_t cut = maxUnits;
        if (cut > 0 && wide[cut - 1] >= 0xD800 && wide[cut - 1] < 0xDC00)
        {
            --cut;
        }
        wide.resize(cut);
    }
    return wide;
}

// Case is folded for ASCII letters only; every other byte, including each byte of a multibyte
// UTF-8 character, must match exactly.
bool SameTextIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] - 'A' + 'a') : b[i];
        if (x != y)
        {
            return false;
        }
    }
    return true;
}

bool HasHardwareTransform(const TDxDeviceCombo& combo)
{
    // Reads the caps of the device info the combo points to, so the combo must come from a live
    // enumeration.
    return (combo.deviceInfo->caps.devCaps & GFX_DEVCAPS_HWTRANSFORMANDLIGHT) != 0;
}

int BitDifference(uint32_t a, uint32_t b)
{
    // Distance between two counts, computed as ints so the subtraction can go below zero before
    // abs.
    return std::abs(static_cast<int>(a) - static_cast<int>(b));
}

// Points for a format that is not the wished one: fewer the further its colour bits are.
float FormatClosenessPoints(GfxFormat wished, GfxFormat offered)
{
    if (wished == offered)
    {
        return 1.0f;
    }
    // Scores 0.9 minus 0.2 per bit of difference in channel width, never below zero. X8R8G8B8
    // wished and R5G6B5 offered differ by 3 bits, giving 0.3, and a gap of 5 bits or more gives 0.
    // A different format of the same width, such as A8R8G8B8 for X8R8G8B8, gets 0.9, still below
    // an exact match.
    int diff = BitDifference(DxColorChannelBits(wished), DxColorChannelBits(offered));
    return std::max(0.0f, 0.9f - 0.2f * static_cast<float>(diff));
}

bool HasModeOfSize(const TDxAdapterInfo& adapter, GfxFormat format, uint32_t width, uint32_t height)
{
    // Any refresh rate counts here; only the format and size must match one listed mode.
    for (const GfxDisplayMode& mode : adapter.displayModes)
    {
        if (mode.format == format && mode.width == width && mode.height == height)
        {
            return true;
        }
    }
    return false;
}

bool HasModeOfRefresh(const TDxAdapterInfo& adapter, GfxFormat format, uint32_t refresh)
{
    // Any size counts here. A wished rate of 0 matches only a mode whose listed rate is 0.
    for (const GfxDisplayMode& mode : adapter.displayModes)
    {
        if (mode.format == format && mode.refreshRate == refresh)
        {
            return true;
        }
    }
    return false;
}

bool HasMultiSample(const TDxDeviceCombo& combo, GfxMultiSampleType type, uint32_t quality)
{
    for (const TDxMultiSample& ms : combo.multiSamples)
    {
        // qualityLevels is a count, so a quality index is available only when it is below it: with
        // 3 levels, qualities 0 to 2 pass.
        if (ms.type == type && ms.qualityLevels > quality)
        {
            return true;
        }
    }
    return false;
}

GfxDisplayMode DesktopMode(GfxSystem& system, uint32_t adapter)
{
    GfxDisplayMode mode;
    // When the query fails, the desktop is GfxDisplayMode{}, and its format, size and rate feed
    // the defaults below.
    if (GfxFailed(system.GetAdapterDisplayMode(adapter, mode)))
    {
        mode = GfxDisplayMode{};
    }
    return mode;
}

// The settings the search aims at: the input where the options say so, defaults elsewhere.
TDxDeviceSettings BuildOptimalSettings(GfxSystem& system, const TDxDeviceSettings& in,
                                       const TDxMatchOptions& o)
{
    TDxDeviceSettings opt;
    // Only Ignore gives a default; Preserve and Closest both copy the input, because a target is
    // wanted either way.
    opt.adapterOrdinal = o.adapterOrdinal == kDxMatchIgnore ? 0 : in.adapterOrdinal;
    opt.deviceType = o.deviceType == kDxMatchIgnore ? GfxDeviceType::Hal : in.deviceType;
    opt.pp.windowed = o.windowed == kDxMatchIgnore ? true : in.pp.windowed;

    GfxDisplayMode desktop = DesktopMode(system, opt.adapterOrdinal);
    if (o.adapterFormat == kDxMatchIgnore)
    {
        opt.adapterFormat = desktop.format;
        // In full screen, a desktop narrower than 8 bits per channel leads to X8R8G8B8. An unknown
        // desktop format counts as 0 bits and so leads there too.
        if (!opt.pp.windowed && DxColorChannelBits(desktop.format) < 8)
        {
            opt.adapterFormat = GfxFormat::X8R8G8B8;
        }
    }
    else
    {
        opt.adapterFormat = in.adapterFormat;
    }
    // With Ignore, the target asks for hardware vertex processing, which earns a rank bonus only
    // on combos with hardware transform.
    opt.behaviorFlags = o.vertexProcessing == kDxMatchIgnore ? GFX_CREATE_HARDWARE_VERTEXPROCESSING
                                                             : in.behaviorFlags;
    if (o.resolution == kDxMatchIgnore)
    {
        // With Ignore, windowed aims at 640x480 and full screen at the desktop size.
        opt.pp.backBufferWidth = opt.pp.windowed ? 640 : desktop.width;
        opt.pp.backBufferHeight = opt.pp.windowed ? 480 : desktop.height;
    }
    else
    {
        opt.pp.backBufferWidth = in.pp.backBufferWidth;
        opt.pp.backBufferHeight = in.pp.backBufferHeight;
    }
    // Follows the adapter format chosen above, so that choice must come first.
    opt.pp.backBufferFormat =
        o.backBufferFormat == kDxMatchIgnore ? opt.adapterFormat : in.pp.backBufferFormat;
    opt.pp.backBufferCount = o.backBufferCount == kDxMatchIgnore ? 1 : in.pp.backBufferCount;
    if (o.multiSample == kDxMatchIgnore)
    {
        opt.pp.multiSampleType = GFX_MULTISAMPLE_NONE;
        opt.pp.multiSampleQuality = 0;
    }
    else
    {
        opt.pp.multiSampleType = in.pp.multiSampleType;
        opt.pp.multiSampleQuality = in.pp.multiSampleQuality;
    }
    opt.pp.swapEffect = o.swapEffect == kDxMatchIgnore ? GfxSwapEffect::Discard : in.pp.swapEffect;
    // The default depth is picked only when both depth and stencil are ignored: D32 for back
    // buffers of 8 bits per channel or more, D16 otherwise.
    if (o.depthFormat == kDxMatchIgnore && o.stencilFormat == kDxMatchIgnore)
    {
        opt.pp.autoDepthStencilFormat =
            DxColorChannelBits(opt.pp.backBufferFormat) >= 8 ? GfxFormat::D32 : GfxFormat::D16;
    }
    else
    {
        opt.pp.autoDepthStencilFormat = in.pp.autoDepthStencilFormat;
    }
    opt.pp.flags =
        o.presentFlags == kDxMatchIgnore ? GFX_PRESENTFLAG_DISCARD_DEPTHSTENCIL : in.pp.flags;
    // A rate of 0 asks for no particular refresh rate.
    opt.pp.fullScreenRefreshRate =
        o.refreshRate == kDxMatchIgnore ? 0 : in.pp.fullScreenRefreshRate;
    opt.pp.presentationInterval = o.presentInterval == kDxMatchIgnore ? GFX_PRESENT_INTERVAL_DEFAULT
                                                                      : in.pp.presentationInterval;
    return opt;
}

// Whether a combo keeps every part the options preserve.
bool ComboKeepsPreserved(const TDxDeviceCombo& combo, const TDxDeviceSettings& opt,
                         const TDxMatchOptions& o)
{
    const TDxAdapterInfo& adapter = *combo.adapterInfo;
    // Each check below runs only for parts the options mark Preserve; Closest and Ignore parts
    // never reject a combo.
    if (o.adapterOrdinal == kDxMatchPreserve && combo.adapterOrdinal != opt.adapterOrdinal)
    {
        return false;
    }
    if (o.deviceType == kDxMatchPreserve && combo.deviceType != opt.deviceType)
    {
        return false;
    }
    if (o.windowed == kDxMatchPreserve && combo.windowed != opt.pp.windowed)
    {
        return false;
    }
    if (o.adapterFormat == kDxMatchPreserve && combo.adapterFormat != opt.adapterFormat)
    {
        return false;
    }
    // Only a request for hardware vertex processing is checked against the caps; software or mixed
    // alone passes.
    if (o.vertexProcessing == kDxMatchPreserve &&
        (opt.behaviorFlags & GFX_CREATE_HARDWARE_VERTEXPROCESSING) != 0 &&
        !HasHardwareTransform(combo))
    {
        return false;
    }
    // Checked against the adapter's full-screen modes in the combo's adapter format, for windowed
    // combos as well.
    if (o.resolution == kDxMatchPreserve &&
        !HasModeOfSize(adapter, combo.adapterFormat, opt.pp.backBufferWidth,
                       opt.pp.backBufferHeight))
    {
        return false;
    }
    if (o.backBufferFormat == kDxMatchPreserve && combo.backBufferFormat != opt.pp.backBufferFormat)
    {
        return false;
    }
    if (o.multiSample == kDxMatchPreserve &&
        !HasMultiSample(combo, opt.pp.multiSampleType, opt.pp.multiSampleQuality))
    {
        return false;
    }
    // Depth bits and stencil bits are sought separately, so one listed format may supply the depth
    // match and another the stencil match.
    if (o.depthFormat == kDxMatchPreserve || o.stencilFormat == kDxMatchPreserve)
    {
        uint32_t depth = DxDepthBits(opt.pp.autoDepthStencilFormat);
        uint32_t stencil = DxStencilBits(opt.pp.autoDepthStencilFormat);
        bool depthFound = false;
        bool stencilFound = false;
        for (GfxFormat ds : combo.depthStencilFormats)
        {
            depthFound = depthFound || DxDepthBits(ds) == depth;
            stencilFound = stencilFound || DxStencilBits(ds) == stencil;
        }
        if ((o.depthFormat == kDxMatchPreserve && !depthFound) ||
            (o.stencilFormat == kDxMatchPreserve && !stencilFound))
        {
            return false;
        }
    }
    if (o.refreshRate == kDxMatchPreserve &&
        !HasModeOfRefresh(adapter, combo.adapterFormat, opt.pp.fullScreenRefreshRate))
    {
        return false;
    }
    // The interval must be one BuildComboLists kept for this combo.
    if (o.presentInterval == kDxMatchPreserve &&
        !Contains(combo.presentIntervals, opt.pp.presentationInterval))
    {
        return false;
    }
    return true;
}

// Scores a combo against the target without looking at the options. The weights are tiers: all
// points below the windowed match add up to at most 8.4 (four 0.1 bonuses, two closeness scores of
// at most 1, six 1-point matches). So a windowed match (10) beats every lower point, a type match
// (100) beats 18.4, and an adapter match (1000) beats everything else.
float RankCombo(const TDxDeviceCombo& combo, const TDxDeviceSettings& opt,
                const GfxDisplayMode& desktop)
{
    const TDxAdapterInfo& adapter = *combo.adapterInfo;
    float rank = 0.0f;
    if (combo.adapterOrdinal == opt.adapterOrdinal)
    {
        rank += 1000.0f;
    }
    if (combo.deviceType == opt.deviceType)
    {
        rank += 100.0f;
    }
    // A small tie-break toward hardware devices.
    if (combo.deviceType == GfxDeviceType::Hal)
    {
        rank += 0.1f;
    }
    if (combo.windowed == opt.pp.windowed)
    {
        rank += 10.0f;
    }
    rank += FormatClosenessPoints(opt.adapterFormat, combo.adapterFormat);
    if (!combo.windowed)
    {
        // The same rule BuildOptimalSettings uses for a full-screen adapter format, given as a
        // small bonus so it counts even when the adapter format was preserved or wished.
        GfxFormat preferred =
            DxColorChannelBits(desktop.format) < 8 ? GfxFormat::X8R8G8B8 : desktop.format;
        if (combo.adapterFormat == preferred)
        {
            rank += 0.1f;
        }
    }
    bool hwTransform = HasHardwareTransform(combo);
    // Rewards a combo that can honour a request for hardware or mixed vertex processing.
    if ((opt.behaviorFlags &
         (GFX_CREATE_HARDWARE_VERTEXPROCESSING | GFX_CREATE_MIXED_VERTEXPROCESSING)) != 0 &&
        hwTransform)
    {
        rank += 1.0f;
    }
    if (hwTransform)
    {
        rank += 0.1f;
    }
    if (HasModeOfSize(adapter, combo.adapterFormat, opt.pp.backBufferWidth,
                      opt.pp.backBufferHeight))
    {
        rank += 1.0f;
    }
    rank += FormatClosenessPoints(opt.pp.backBufferFormat, combo.backBufferFormat);
    // A small bonus when the back buffer needs no conversion from the adapter format.
    if (combo.backBufferFormat == combo.adapterFormat)
    {
        rank += 0.1f;
    }
    if (HasMultiSample(combo, opt.pp.multiSampleType, opt.pp.multiSampleQuality))
    {
        rank += 1.0f;
    }
    // Needs the exact depth-stencil format, unlike ComboKeepsPreserved, which compares bit counts.
    if (Contains(combo.depthStencilFormats, opt.pp.autoDepthStencilFormat))
    {
        rank += 1.0f;
    }
    if (HasModeOfRefresh(adapter, combo.adapterFormat, opt.pp.fullScreenRefreshRate))
    {
        rank += 1.0f;
    }
    if (Contains(combo.presentIntervals, opt.pp.presentationInterval))
    {
        rank += 1.0f;
    }
    return rank;
}

// Preserve returns the input as is; Ignore returns only hardware or software processing from the
// caps and drops every other input bit. Closest keeps the other bits, drops hardware or mixed
// where the combo has no hardware transform, and adds the combo's own kind when none is set. For
// example, MIXED plus FPU_PRESERVE on a combo without hardware transform becomes FPU_PRESERVE plus
// SOFTWARE.
uint32_t ChooseBehaviorFlags(const TDxDeviceCombo& combo, uint32_t input, TDxMatchType match)
{
    bool hw = HasHardwareTransform(combo);
    uint32_t own = hw ? GFX_CREATE_HARDWARE_VERTEXPROCESSING : GFX_CREATE_SOFTWARE_VERTEXPROCESSING;
    if (match == kDxMatchPreserve)
    {
        return input;
    }
    if (match == kDxMatchIgnore)
    {
        return own;
    }
    uint32_t flags = input;
    if (!hw &&
        (flags & (GFX_CREATE_HARDWARE_VERTEXPROCESSING | GFX_CREATE_MIXED_VERTEXPROCESSING)) != 0)
    {
        flags &= ~kVertexProcessingFlags;
        flags |= GFX_CREATE_SOFTWARE_VERTEXPROCESSING;
    }
    if ((flags & kVertexProcessingFlags) == 0)
    {
        flags |= own;
    }
    return flags;
}

// Preserve takes the input size without checking it here. Otherwise, windowed combos keep the
// wished size as it is, and full screen takes the listed mode in the combo's adapter format with
// the smallest sum of width and height differences.
void ChooseResolution(const TDxDeviceCombo& combo, const TDxDeviceSettings& in, TDxMatchType match,
                      const GfxDisplayMode& desktop, uint32_t& width, uint32_t& height)
{
    if (match == kDxMatchPreserve)
    {
        width = in.pp.backBufferWidth;
        height = in.pp.backBufferHeight;
        return;
    }
    uint32_t wishW = in.pp.backBufferWidth;
    uint32_t wishH = in.pp.backBufferHeight;
    if (match == kDxMatchIgnore)
    {
        wishW = combo.windowed ? 640 : desktop.width;
        wishH = combo.windowed ? 480 : desktop.height;
    }
    width = wishW;
    height = wishH;
    // A windowed back buffer need not match a display mode.
    if (combo.windowed)
    {
        return;
    }
    // Wishing 1000x700 with modes 800x600 (distance 300) and 1024x768 (distance 92) gives
    // 1024x768. Modes are sorted by width then height, so on a tie the smaller size wins, and with
    // no mode in this format the wished size stays.
    int bestDistance = -1;
    for (const GfxDisplayMode& mode : combo.adapterInfo->displayModes)
    {
        if (mode.format != combo.adapterFormat)
        {
            continue;
        }
        int distance = BitDifference(mode.width, wishW) + BitDifference(mode.height, wishH);
        if (bestDistance < 0 || distance < bestDistance)
        {
            bestDistance = distance;
            width = mode.width;
            height = mode.height;
            if (distance == 0)
            {
                break;
            }
        }
    }
}

void ChooseMultiSample(const TDxDeviceCombo& combo, const TDxDeviceSettings& in, TDxMatchType match,
                       TDxDeviceSettings& out)
{
    // Starts from no multisampling, which stays unless the input's swap effect is Discard and the
    // match type is not Ignore.
    out.pp.multiSampleType = GFX_MULTISAMPLE_NONE;
    out.pp.multiSampleQuality = 0;
    if (in.pp.swapEffect != GfxSwapEffect::Discard || match == kDxMatchIgnore)
    {
        return;
    }
    if (match == kDxMatchPreserve)
    {
        out.pp.multiSampleType = in.pp.multiSampleType;
        out.pp.multiSampleQuality = in.pp.multiSampleQuality;
        return;
    }
    // Closest picks the listed type nearest in number, the first on a tie. Wishing type 6 with
    // types 0, 2, 4 and 8 listed gives distances 6, 4, 2 and 2, so type 4 is chosen. The quality
    // is then capped at the last level: wishing 5 with 3 levels gives 2.
    const TDxMultiSample* best = nullptr;
    int bestDistance = 0;
    for (const TDxMultiSample& ms : combo.multiSamples)
    {
        int distance = BitDifference(ms.type, in.pp.multiSampleType);
        if (best == nullptr || distance < bestDistance)
        {
            best = &ms;
            bestDistance = distance;
        }
    }
    if (best != nullptr)
    {
        out.pp.multiSampleType = best->type;
        uint32_t maxQuality = best->qualityLevels > 0 ? best->qualityLevels - 1 : 0;
        out.pp.multiSampleQuality = std::min(in.pp.multiSampleQuality, maxQuality);
    }
}

// Scores every depth-stencil format of the combo and returns the lowest, the first on a tie. It
// returns Unknown only when the combo lists no depth-stencil format.
GfxFormat ChooseDepthStencil(const TDxDeviceCombo& combo, const TDxDeviceSettings& in,
                             const TDxMatchOptions& o)
{
    uint32_t wishDepth = DxDepthBits(in.pp.autoDepthStencilFormat);
    uint32_t wishStencil = DxStencilBits(in.pp.autoDepthStencilFormat);
    uint32_t colorBits = DxColorChannelBits(combo.backBufferFormat);
    GfxFormat best = GfxFormat::Unknown;
    int bestScore = 100000;
    for (GfxFormat ds : combo.depthStencilFormats)
    {
        uint32_t depth = DxDepthBits(ds);
        uint32_t stencil = DxStencilBits(ds);
        int score = 0;
        switch (o.depthFormat)
        {
        case kDxMatchPreserve:
            // A mismatch costs 10000. Two mismatches give 20000, still below the starting 100000,
            // so a listed format is always returned.
            score += depth == wishDepth ? 0 : 10000;
            break;
        case kDxMatchClosest:
            score += BitDifference(depth, wishDepth);
            break;
        default:
            // With Ignore, depth aims at four times the colour channel bits: 32 for an 8-bit back
            // buffer, 20 for a 5-bit one.
            score += BitDifference(depth, 4 * colorBits);
            break;
        }
        switch (o.stencilFormat)
        {
        case kDxMatchPreserve:
            score += stencil == wishStencil ? 0 : 10000;
            break;
        case kDxMatchClosest:
            score += BitDifference(stencil, wishStencil);
            break;
        default:
            // With Ignore, fewer stencil bits score better.
            score += static_cast<int>(stencil);
            break;
        }
        if (score < bestScore)
        {
            bestScore = score;
            best = ds;
        }
    }
    return best;
}

uint32_t ChooseRefreshRate(const TDxDeviceCombo& combo, const TDxDeviceSettings& in,
                           TDxMatchType match, const GfxDisplayMode& desktop, uint32_t width,
                           uint32_t height)
{
    // Windowed devices take no refresh rate.
    if (combo.windowed)
    {
        return 0;
    }
    if (match == kDxMatchPreserve)
    {
        return in.pp.fullScreenRefreshRate;
    }
    // Closest aims at the input rate and Ignore at the desktop rate; an aim of 0 keeps the default
    // 0 without searching.
    uint32_t wish = match == kDxMatchClosest ? in.pp.fullScreenRefreshRate : desktop.refreshRate;
    if (wish == 0)
    {
        return 0;
    }
    uint32_t rate = wish;
    int bestDistance = -1;
    // Only modes of the exact format and of the size already chosen are compared. Aiming at 75
    // with modes at 60 and 85 gives 85 (distance 10 against 15), and with no such mode the aim
    // itself is returned.
    for (const GfxDisplayMode& mode : combo.adapterInfo->displayModes)
    {
        if (mode.format != combo.adapterFormat || mode.width != width || mode.height != height)
        {
            continue;
        }
        int distance = BitDifference(mode.refreshRate, wish);
        if (bestDistance < 0 || distance < bestDistance)
        {
            bestDistance = distance;
            rate = mode.refreshRate;
            if (distance == 0)
            {
                break;
            }
        }
    }
    return rate;
}

// Copies the combo's fixed parts, then fills each remaining part by its match type. The resolution
// must be chosen before the refresh rate, which searches modes of that size.
TDxDeviceSettings BuildValidSettings(GfxSystem& system, const TDxDeviceCombo& combo,
                                     const TDxDeviceSettings& in, const TDxMatchOptions& o,
                                     const TDxDeviceWindows& windows)
{
    GfxDisplayMode desktop = DesktopMode(system, combo.adapterOrdinal);
    TDxDeviceSettings out;
    // Zero marks the graphics system's own API.
    out.apiTag = 0;
    out.adapterOrdinal = combo.adapterOrdinal;
    out.deviceType = combo.deviceType;
    out.adapterFormat = combo.adapterFormat;
    out.pp.backBufferFormat = combo.backBufferFormat;
    out.pp.windowed = combo.windowed;
    out.behaviorFlags = ChooseBehaviorFlags(combo, in.behaviorFlags, o.vertexProcessing);
    ChooseResolution(combo, in, o.resolution, desktop, out.pp.backBufferWidth,
                     out.pp.backBufferHeight);

    switch (o.backBufferCount)
    {
    case kDxMatchPreserve:
        out.pp.backBufferCount = in.pp.backBufferCount;
        break;
    case kDxMatchClosest:
        // Closest keeps the input count within 1 to 3: 0 becomes 1 and 5 becomes 3.
        out.pp.backBufferCount = std::clamp(in.pp.backBufferCount, 1u, 3u);
        break;
    default:
        out.pp.backBufferCount = 1;
        break;
    }
    ChooseMultiSample(combo, in, o.multiSample, out);

    uint32_t swap = static_cast<uint32_t>(in.pp.swapEffect);
    if (o.swapEffect == kDxMatchPreserve)
    {
        out.pp.swapEffect = in.pp.swapEffect;
    }
    else if (o.swapEffect == kDxMatchClosest && swap >= 1 && swap <= 3)
    {
        out.pp.swapEffect = in.pp.swapEffect;
    }
    else
    {
        out.pp.swapEffect = GfxSwapEffect::Discard;
    }

    GfxFormat ds = ChooseDepthStencil(combo, in, o);
    // The automatic depth-stencil is switched on only when the combo offers a format, and only
    // then is the discard-depth-stencil flag offered.
    out.pp.enableAutoDepthStencil = ds != GfxFormat::Unknown;
    out.pp.autoDepthStencilFormat = ds;
    uint32_t discardFlag = ds != GfxFormat::Unknown ? GFX_PRESENTFLAG_DISCARD_DEPTHSTENCIL : 0;
    switch (o.presentFlags)
    {
    case kDxMatchPreserve:
        out.pp.flags = in.pp.flags;
        break;
    case kDxMatchClosest:
        // Closest keeps the caller's flags and adds the discard flag when a depth-stencil is used.
        out.pp.flags = in.pp.flags | discardFlag;
        break;
    default:
        out.pp.flags = discardFlag;
        break;
    }
    out.pp.fullScreenRefreshRate = ChooseRefreshRate(
        combo, in, o.refreshRate, desktop, out.pp.backBufferWidth, out.pp.backBufferHeight);
    switch (o.presentInterval)
    {
    case kDxMatchPreserve:
        out.pp.presentationInterval = in.pp.presentationInterval;
        break;
    case kDxMatchClosest:
        // Closest falls back to the default interval when the combo did not keep the wished one.
        out.pp.presentationInterval = Contains(combo.presentIntervals, in.pp.presentationInterval)
                                          ? in.pp.presentationInterval
                                          : GFX_PRESENT_INTERVAL_DEFAULT;
        break;
    default:
        out.pp.presentationInterval = GFX_PRESENT_INTERVAL_DEFAULT;
        break;
    }
    // Windowed and full-screen devices may use different windows.
    out.pp.deviceWindow = combo.windowed ? windows.windowed : windows.fullScreen;
    return out;
}

} // namespace

// Width of one colour channel in bits. Mixed widths count the narrower red channel, so R5G6B5
// gives 5. Every unlisted format, including depth formats and Unknown, gives 0, which callers
// treat as below 8 bits.
uint32_t DxColorChannelBits(GfxFormat format)
{
    switch (format)
    {
    case GfxFormat::R8G8B8:
    case GfxFormat::A8R8G8B8:
    case GfxFormat::X8R8G8B8:
    case GfxFormat::A8B8G8R8:
        return 8;
    case GfxFormat::R5G6B5:
    case GfxFormat::X1R5G5B5:
    case GfxFormat::A1R5G5B5:
        return 5;
    case GfxFormat::A4R4G4B4:
    case GfxFormat::X4R4G4B4:
        return 4;
    case GfxFormat::R3G3B2:
    case GfxFormat::A8R3G3B2:
        return 2;
    case GfxFormat::A2B10G10R10:
    case GfxFormat::A2R10G10B10:
        return 10;
    case GfxFormat::A16B16G16R16:
        return 16;
    default:
        return 0;
    }
}

uint32_t DxDepthBits(GfxFormat format)
{
    return GfxDepthBits(format);
}

uint32_t DxStencilBits(GfxFormat format)
{
    return GfxStencilBits(format);
}

GfxResult TDxEnumeration::Enumerate(GfxSystem& system, GfxWindow focusWindow,
                                    TDxIsDeviceAcceptableCallback acceptable,
                                    void* acceptableContext)
{
    // Rebuilds from scratch, so earlier adapter, device and combo pointers stop being valid.
    adapters.clear();
    try
    {
        uint32_t count = system.GetAdapterCount();
        for (uint32_t ordinal = 0; ordinal < count; ++ordinal)
        {
            auto adapter = std::make_unique<TDxAdapterInfo>();
            adapter->adapterOrdinal = ordinal;
            system.GetAdapterIdentifier(ordinal, adapter->identifier);

            std::vector<GfxFormat> adapterFormats;
            for (GfxFormat format : kAdapterFormats)
            {
                // Only modes inside the min and max size and refresh limits are kept. A format
                // joins the adapter's formats only when one of its modes survives.
                uint32_t modes = system.GetAdapterModeCount(ordinal, format);
                for (uint32_t i = 0; i < modes; ++i)
                {
                    GfxDisplayMode mode;
                    if (GfxFailed(system.EnumAdapterModes(ordinal, format, i, mode)))
                    {
                        continue;
                    }
                    if (mode.width < minWidth || mode.height < minHeight || mode.width > maxWidth ||
                        mode.height > maxHeight || mode.refreshRate < minRefreshRate ||
                        mode.refreshRate > maxRefreshRate)
                    {
                        continue;
                    }
                    adapter->displayModes.push_back(mode);
                    if (!Contains(adapterFormats, mode.format))
                    {
                        adapterFormats.push_back(mode.format);
                    }
                }
            }
            // The desktop format is always tried, so windowed combos can exist even when no
            // full-screen mode was kept.
            GfxDisplayMode desktop;
            if (GfxSucceeded(system.GetAdapterDisplayMode(ordinal, desktop)) &&
                !Contains(adapterFormats, desktop.format))
            {
                adapterFormats.push_back(desktop.format);
            }
            // Sorted by width, height, format, then refresh rate; ChooseResolution depends on this
            // order to prefer the smaller size on ties.
            std::sort(adapter->displayModes.begin(), adapter->displayModes.end(),
                      [](const GfxDisplayMode& a, const GfxDisplayMode& b)
                      {
                          if (a.width != b.width)
                              return a.width < b.width;
                          if (a.height != b.height)
                              return a.height < b.height;
                          if (a.format != b.format)
                              return a.format < b.format;
                          return a.refreshRate < b.refreshRate;
                      });

            EnumerateDevices(system, *adapter, adapterFormats, focusWindow, acceptable,
                             acceptableContext);
            // An adapter with no usable device type is dropped, so vector positions need not match
            // adapter ordinals.
            if (!adapter->deviceInfos.empty())
            {
                adapters.push_back(std::move(adapter));
            }
        }
    }
    catch (const std::bad_alloc&)
    {
        // A failed allocation leaves no partial list behind.
        adapters.clear();
        return GFX_E_OUTOFMEMORY;
    }

    // If any two descriptions match ignoring ASCII case, every adapter gets its ordinal appended,
    // not just the pair. Two matching adapters 0 and 1 become the description followed by " (#0)"
    // and by " (#1)".
    bool duplicate = false;
    for (size_t i = 0; i < adapters.size() && !duplicate; ++i)
    {
        for (size_t j = i + 1; j < adapters.size(); ++j)
        {
            if (SameTextIgnoringCase(adapters[i]->identifier.description,
                                     adapters[j]->identifier.description))
            {
                duplicate = true;
                break;
            }
        }
    }
    for (auto& adapter : adapters)
    {
        // The description is cut to 100 UTF-16 units before any suffix is appended.
        adapter->uniqueDescription = ToUtf16(adapter->identifier.description, 100);
        if (duplicate)
        {
            char suffix[24];
            std::snprintf(suffix, sizeof(suffix), " (#%d)",
                          static_cast<int>(adapter->adapterOrdinal));
            adapter->uniqueDescription += ToUtf16(suffix, 24);
        }
    }
    return GFX_OK;
}

void TDxEnumeration::EnumerateDevices(GfxSystem& system, TDxAdapterInfo& adapter,
                                      const std::vector<GfxFormat>& adapterFormats,
                                      GfxWindow focusWindow,
                                      TDxIsDeviceAcceptableCallback acceptable,
                                      void* acceptableContext)
{
    for (GfxDeviceType type : kDeviceTypes)
    {
        auto device = std::make_unique<TDxDeviceInfo>();
        device->adapterOrdinal = adapter.adapterOrdinal;
        device->deviceType = type;
        // A device type whose caps cannot be read is skipped.
        if (GfxFailed(system.GetDeviceCaps(adapter.adapterOrdinal, type, device->caps)))
        {
            continue;
        }
        if (type != GfxDeviceType::Hal)
        {
            // Software and reference types are listed only when a device really comes up.
            GfxDisplayMode desktop = DesktopMode(system, adapter.adapterOrdinal);
            // A 1x1 windowed back buffer in the desktop format on the focus window, the smallest
            // device that can prove the type works. The test device is released when test leaves
            // scope.
            GfxPresentParameters pp;
            pp.backBufferWidth = 1;
            pp.backBufferHeight = 1;
            pp.backBufferFormat = desktop.format;
            pp.backBufferCount = 1;
            pp.swapEffect = GfxSwapEffect::Copy;
            pp.windowed = true;
            pp.deviceWindow = focusWindow;
            std::unique_ptr<GfxDevice> test;
            GfxResult hr = system.CreateDevice(
                adapter.adapterOrdinal, type, focusWindow,
                GFX_CREATE_HARDWARE_VERTEXPROCESSING | GFX_CREATE_FPU_PRESERVE, pp, test);
            if (GfxFailed(hr) || test == nullptr)
            {
                continue;
            }
        }
        EnumerateCombos(system, adapter, *device, adapterFormats, acceptable, acceptableContext);
        // A device type without any combo is dropped.
        if (!device->combos.empty())
        {
            adapter.deviceInfos.push_back(std::move(device));
        }
    }
}

void TDxEnumeration::EnumerateCombos(GfxSystem& system, TDxAdapterInfo& adapter,
                                     TDxDeviceInfo& device,
                                     const std::vector<GfxFormat>& adapterFormats,
                                     TDxIsDeviceAcceptableCallback acceptable,
                                     void* acceptableContext)
{
    for (GfxFormat adapterFormat : adapterFormats)
    {
        for (GfxFormat backBufferFormat : kBackBufferFormats)
        {
            for (bool windowed : {false, true})
            {
                // Full-screen combos need at least one listed display mode on the adapter.
                if (!windowed && adapter.displayModes.empty())
                {
                    continue;
                }
                if (GfxFailed(system.CheckDeviceType(adapter.adapterOrdinal, device.deviceType,
                                                     adapterFormat, backBufferFormat, windowed)))
                {
                    continue;
                }
                // Back buffers that cannot blend after the pixel shader are refused only when that
                // switch is on.
                if (requirePostPixelShaderBlending &&
                    GfxFailed(system.CheckDeviceFormat(adapter.adapterOrdinal, device.deviceType,
                                                       adapterFormat,
                                                       GFX_USAGE_QUERY_POSTPIXELSHADER_BLENDING,
                                                       GfxResourceType::Texture, backBufferFormat)))
                {
                    continue;
                }
                // The engine's callback runs last, so it sees only combos the system has accepted.
                if (acceptable != nullptr &&
                    !acceptable(&device.caps, adapterFormat, backBufferFormat, windowed,
                                acceptableContext))
                {
                    continue;
                }
                auto combo = std::make_unique<TDxDeviceCombo>();
                combo->adapterOrdinal = adapter.adapterOrdinal;
                combo->deviceType = device.deviceType;
                combo->adapterFormat = adapterFormat;
                combo->backBufferFormat = backBufferFormat;
                combo->windowed = windowed;
                // The back pointers stay valid after the adapter and device are moved into their
                // vectors, because the unique_ptrs move and the objects they own do not.
                combo->adapterInfo = &adapter;
                combo->deviceInfo = &device;
                BuildComboLists(system, *combo, device.caps);
                // A combo with no multisample type at all, not even NONE, is dropped.
                if (!combo->multiSamples.empty())
                {
                    device.combos.push_back(std::move(combo));
                }
            }
        }
    }
}

void TDxEnumeration::BuildComboLists(GfxSystem& system, TDxDeviceCombo& combo, const GfxCaps& caps)
{
    for (GfxFormat ds : kDepthStencilFormats)
    {
        // A depth-stencil format is kept only when the adapter supports it as a surface and it can
        // pair with this back-buffer format.
        if (GfxSucceeded(system.CheckDeviceFormat(combo.adapterOrdinal, combo.deviceType,
                                                  combo.adapterFormat, GFX_USAGE_DEPTHSTENCIL,
                                                  GfxResourceType::Surface, ds)) &&
            GfxSucceeded(system.CheckDepthStencilMatch(combo.adapterOrdinal, combo.deviceType,
                                                       combo.adapterFormat, combo.backBufferFormat,
                                                       ds)))
        {
            combo.depthStencilFormats.push_back(ds);
        }
    }
    for (GfxMultiSampleType type = GFX_MULTISAMPLE_NONE; type <= GFX_MULTISAMPLE_MAX; ++type)
    {
        uint32_t quality = 0;
        if (GfxSucceeded(system.CheckDeviceMultiSampleType(combo.adapterOrdinal, combo.deviceType,
                                                           combo.backBufferFormat, combo.windowed,
                                                           type, &quality)))
        {
            // Levels are capped at maxMultiSampleQuality plus one: with a maximum of 2, at most 3
            // levels remain, qualities 0 to 2.
            quality = std::min(quality, maxMultiSampleQuality + 1);
            combo.multiSamples.push_back({type, quality});
        }
    }
    // Records each depth-stencil format that cannot use a multisample type the back buffer
    // accepts.
    for (GfxFormat ds : combo.depthStencilFormats)
    {
        for (const TDxMultiSample& ms : combo.multiSamples)
        {
            if (GfxFailed(system.CheckDeviceMultiSampleType(combo.adapterOrdinal, combo.deviceType,
                                                            ds, combo.windowed, ms.type, nullptr)))
            {
                combo.conflicts.push_back({ds, ms.type});
            }
        }
    }
    for (uint32_t interval : kPresentIntervals)
    {
        bool take;
        if (interval == GFX_PRESENT_INTERVAL_DEFAULT)
        {
            take = true;
        }
        else if (interval == GFX_PRESENT_INTERVAL_IMMEDIATE || interval == GFX_PRESENT_INTERVAL_ONE)
        {
            take = (caps.presentationIntervals & interval) != 0;
        }
        else
        {
            // Intervals of two frames or more are offered only to full-screen combos.
            take = !combo.windowed && (caps.presentationIntervals & interval) != 0;
        }
        if (take)
        {
            combo.presentIntervals.push_back(interval);
        }
    }
}

const TDxAdapterInfo* TDxEnumeration::GetAdapterInfo(uint32_t adapterOrdinal) const
{
    // Searched by ordinal rather than by index, because adapters without devices were dropped.
    for (const auto& adapter : adapters)
    {
        if (adapter->adapterOrdinal == adapterOrdinal)
        {
            return adapter.get();
        }
    }
    return nullptr;
}

const TDxDeviceInfo* TDxEnumeration::GetDeviceInfo(uint32_t adapterOrdinal,
                                                   GfxDeviceType type) const
{
    // Null when the adapter or the device type was not enumerated.
    const TDxAdapterInfo* adapter = GetAdapterInfo(adapterOrdinal);
    if (adapter == nullptr)
    {
        return nullptr;
    }
    for (const auto& device : adapter->deviceInfos)
    {
        if (device->deviceType == type)
        {
            return device.get();
        }
    }
    return nullptr;
}

GfxResult DxFindValidDeviceSettingsIn(GfxSystem& system, const TDxEnumeration& enumeration,
                                      TDxDeviceSettings* out, const TDxDeviceSettings* in,
                                      const TDxMatchOptions* options,
                                      const TDxDeviceWindows& windows)
{
    if (out == nullptr)
    {
        return GFX_E_INVALIDARG;
    }
    // Without options, every part is Ignore, the default of each member; without input, the
    // default settings are used.
    TDxMatchOptions o = options != nullptr ? *options : TDxMatchOptions{};
    TDxDeviceSettings input = in != nullptr ? *in : TDxDeviceSettings{};
    TDxDeviceSettings opt = BuildOptimalSettings(system, input, o);

    const TDxDeviceCombo* best = nullptr;
    // Ranks are never negative, so the first combo that passes is taken. A later combo replaces it
    // only with a strictly higher rank, so ties go to the earlier combo in enumeration order.
    float bestRank = -1.0f;
    for (const auto& adapter : enumeration.Adapters())
    {
        GfxDisplayMode desktop = DesktopMode(system, adapter->adapterOrdinal);
        for (const auto& device : adapter->deviceInfos)
        {
            for (const auto& combo : device->combos)
            {
                // A windowed device must use the adapter's current desktop format.
                if (combo->windowed && combo->adapterFormat != desktop.format)
                {
                    continue;
                }
                if (!ComboKeepsPreserved(*combo, opt, o))
                {
                    continue;
                }
                float rank = RankCombo(*combo, opt, desktop);
                if (rank > bestRank)
                {
                    bestRank = rank;
                    best = combo.get();
                }
            }
        }
    }
    if (best == nullptr)
    {
        return kDxErrNoCompatibleDevices;
    }
    *out = BuildValidSettings(system, *best, input, o, windows);
    return GFX_OK;
}

TDxEnumeration* DxGetEnumeration(bool force)
{
    TDxState* s = DxGetState();
    // The cache is reused unless force is set. The focus window and acceptance callback are read
    // only when building, so changing them later needs force.
    if (s->enumeration != nullptr && !force)
    {
        return s->enumeration.get();
    }
    GfxSystem* system = DxGetOrCreateD3D();
    if (system == nullptr)
    {
        return nullptr;
    }
    auto enumeration = std::make_unique<TDxEnumeration>();
    GfxResult hr = enumeration->Enumerate(*system, DxGet(&TDxState::focusWindow),
                                          DxGet(&TDxState::isDeviceAcceptableFunc),
                                          DxGet(&TDxState::isDeviceAcceptableContext));
    // On failure the earlier cached enumeration, if any, is kept and null is returned.
    if (GfxFailed(hr))
    {
        return nullptr;
    }
    s->enumeration = std::move(enumeration);
    return s->enumeration.get();
}

GfxResult DxFindValidDeviceSettings(TDxDeviceSettings* out, const TDxDeviceSettings* in,
                                    const TDxMatchOptions* options)
{
    if (out == nullptr)
    {
        return GFX_E_INVALIDARG;
    }
    GfxSystem* system = DxGetOrCreateD3D();
    if (system == nullptr)
    {
        return kDxErrNoDirect3D;
    }
    // Builds the enumeration with the default argument on first use. Any failure to build it is
    // reported as out of memory.
    TDxEnumeration* enumeration = DxGetEnumeration();
    if (enumeration == nullptr)
    {
        return GFX_E_OUTOFMEMORY;
    }
    TDxDeviceWindows windows{DxGet(&TDxState::windowedWindow), DxGet(&TDxState::fullScreenWindow)};
    return DxFindValidDeviceSettingsIn(*system, *enumeration, out, in, options, windows);
}

// Never builds an enumeration. It returns null when none exists or when the current settings'
// adapter was not enumerated.
const TDxAdapterInfo* DxGetCurrentAdapterInfo()
{
    TDxEnumeration* enumeration = DxGetState()->enumeration.get();
    if (enumeration == nullptr)
    {
        return nullptr;
    }
    return enumeration->GetAdapterInfo(DxGetDeviceSettings().adapterOrdinal);
}

} // namespace TS50
