/*
 * Builds an XML report of the machine, its display and its sound device from kernel files, uname,
 * the environment, an OpenGL probe and SDL. Helpers read "key : value" listings out of /proc and
 * os-release files and format sizes and modes. AddGroup writes each field as one escaped element
 * and turns values with nothing in them into "n/a". GfxBuildHardwareReport gathers every value
 * first, with video initialised before the GL probe and the display queries. It then writes a
 * fixed tree of system, display and sound groups, where fields this platform has no source for
 * stay empty.
 */
#include "os/gfx/GfxHardwareReport.h"

#include "os/gfx/gl/GlProbe.h"
#include "os/window/PlatDisplay.h"
#include "os/window/PlatWindowSdl.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace TS50
{

namespace
{
constexpr const char* kNone = "n/a";

// A missing or unreadable file gives an empty string, which callers treat as no data.
std::string ReadWholeFile(const char* path)
{
    std::ifstream in(path);
    std::ostringstream text;
    if (in)
        text << in.rdbuf();
    return text.str();
}

std::string Trim(std::string_view s)
{
    // Leading spaces and tabs go, as do trailing ones and a trailing carriage return; a string of
    // only blanks becomes empty.
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const size_t last = s.find_last_not_of(" \t\r");
    return std::string(s.substr(first, last - first + 1));
}

// Every value comes from outside (kernel files, the driver, the environment): control
// characters go, markup characters become entities.
std::string XmlText(std::string_view raw)
{
    std::string out;
    // Works byte by byte on the trimmed value. Bytes from 0x80 up are kept, so UTF-8 text passes
    // unchanged; "a<b" becomes "a&lt;b".
    for (char ch : Trim(raw))
    {
        const auto c = static_cast<unsigned char>(ch);
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            if (c >= 0x20 && c != 0x7F)
                out += ch;
        }
    }
    // An empty value, including one that held only control characters, is written as "n/a".
    return out.empty() ? kNone : out;
}

// The value after "key:" on the first line of a "key : value" listing that has that key.
std::string ListingValue(const std::string& text, std::string_view key)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        const size_t colon = line.find(':');
        // The key is compared after trimming, so "model name\t: X" matches "model name"; the value
        // keeps any later colons.
        if (colon != std::string::npos && Trim(std::string_view(line).substr(0, colon)) == key)
            return Trim(std::string_view(line).substr(colon + 1));
    }
    // Empty when no line has the key, as when the file could not be read.
    return {};
}

size_t ListingCount(const std::string& text, std::string_view key)
{
    // Counts every line whose key matches; /proc/cpuinfo has one "processor" line per logical CPU.
    size_t count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        const size_t colon = line.find(':');
        if (colon != std::string::npos && Trim(std::string_view(line).substr(0, colon)) == key)
            ++count;
    }
    return count;
}

// "/proc/meminfo" sizes are in kB.
std::string MegabytesOf(const std::string& meminfo, std::string_view key, long long* megabytes)
{
    const std::string value = ListingValue(meminfo, key);
    char* end = nullptr;
    // strtoll stops at the unit, so "MemTotal:  2048000 kB" gives 2048000 kB, which becomes 2000
    // MB; the division truncates.
    const long long kb = std::strtoll(value.c_str(), &end, 10);
    // With no digits the caller gets an empty string and *megabytes is left unchanged.
    if (value.empty() || end == value.c_str())
        return {};
    *megabytes = kb / 1024;
    return std::to_string(*megabytes);
}

std::string OperatingSystem(const utsname* uts)
{
    // The distribution's name, from the file the init system also reads.
    std::string osRelease = ReadWholeFile("/etc/os-release");
    // Falls back to the second file when the first is missing or empty.
    if (osRelease.empty())
        osRelease = ReadWholeFile("/usr/lib/os-release");
    std::string pretty;
    std::istringstream lines(osRelease);
    for (std::string line; std::getline(lines, line);)
    {
        // Only a line starting with "PRETTY_NAME=" is used; the 12 characters of that prefix are
        // skipped below.
        if (line.rfind("PRETTY_NAME=", 0) != 0)
            continue;
        // A shell-style value: outer quotes go, a backslash keeps the character after it.
        std::string_view value = std::string_view(line).substr(12);
        // Quotes go only when both ends carry the same kind, so a lone opening quote is kept.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        for (size_t i = 0; i < value.size(); ++i)
        {
            // A backslash as the last character has nothing after it and is kept as is.
            if (value[i] == '\\' && i + 1 < value.size())
                ++i;
            pretty += value[i];
        }
        break;
    }
    // Without uname data the result is the distribution name alone. Without a distribution name it
    // is the kernel's system name and release alone. With both it reads "name (system release)".
    std::string kernel = uts ? std::string(uts->sysname) + " " + uts->release : std::string();
    if (pretty.empty())
        return kernel;
    return kernel.empty() ? pretty : pretty + " (" + kernel + ")";
}

std::string Processor()
{
    const std::string cpuinfo = ReadWholeFile("/proc/cpuinfo");
    const std::string model = ListingValue(cpuinfo, "model name");
    long count = long(ListingCount(cpuinfo, "processor"));
    // When the listing has no processor lines, the configured count from sysconf is used; a failed
    // sysconf gives -1, which adds no count below.
    if (count == 0)
        count = sysconf(_SC_NPROCESSORS_CONF);
    std::string text = model;
    // For example "model (8 CPUs)", or "(8 CPUs)" when the model is unknown.
    if (count > 0)
        text += (text.empty() ? "" : " ") + std::string("(") + std::to_string(count) + " CPUs)";
    return text;
}

std::string ModeText(const PlatDisplayMode& mode)
{
    // For example "1920 x 1080 (32 bit) (60Hz)"; the refresh part is left out when the rate is 0
    // or below.
    std::string text = std::to_string(mode.width) + " x " + std::to_string(mode.height) + " (" +
                       std::to_string(mode.bitsPerPixel) + " bit)";
    if (mode.refreshRate > 0)
        text += " (" + std::to_string(mode.refreshRate) + "Hz)";
    return text;
}

struct SoundInfo
{
    std::string description;
    std::string driver;
};

SoundInfo DefaultSoundDevice()
{
    SoundInfo info;
    // The audio system counts its users, so this leaves a running sound system as it was.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return info;
    char* name = nullptr;
    SDL_AudioSpec spec{};
    // The default device's name is preferred; when that query fails, the first playback device's
    // name is used. SDL_free accepts the null name a failed query leaves.
    if (SDL_GetDefaultAudioInfo(&name, &spec, 0) == 0 && name)
        info.description = name;
    else if (SDL_GetNumAudioDevices(0) > 0 && SDL_GetAudioDeviceName(0, 0))
        info.description = SDL_GetAudioDeviceName(0, 0);
    SDL_free(name);
    // The driver is read before the subsystem is shut down again, while a driver is still current.
    if (const char* driver = SDL_GetCurrentAudioDriver())
        info.driver = driver;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return info;
}

struct Entry
{
    const char* name;
    std::string value;
};

void AddGroup(std::string& xml, const std::vector<Entry>& entries, const std::string& indent)
{
    // XmlText escapes each value, so empty fields come out as "n/a".
    for (const Entry& e : entries)
        xml += indent + "<" + e.name + ">" + XmlText(e.value) + "</" + e.name + ">\n";
}

} // namespace

std::string GfxBuildHardwareReport()
{
    utsname uts{};
    // On failure uts stays zeroed and every uname-based field is left empty.
    const bool haveUname = uname(&uts) == 0;
    const char* lang = std::getenv("LANG");

    const std::string meminfo = ReadWholeFile("/proc/meminfo");
    long long memMb = 0, swapMb = 0, swapFreeMb = 0;
    std::string memory = MegabytesOf(meminfo, "MemTotal", &memMb);
    if (!memory.empty())
        memory += "MB RAM";
    std::string pageFile;
    // Both swap figures must parse; used swap is total minus free, in whole megabytes.
    if (!MegabytesOf(meminfo, "SwapTotal", &swapMb).empty() &&
        !MegabytesOf(meminfo, "SwapFree", &swapFreeMb).empty())
        pageFile = std::to_string(swapMb - swapFreeMb) + "MB used, " + std::to_string(swapFreeMb) +
                   "MB available";

    GlProbeResult gl;
    PlatDisplayMode current, largest;
    bool haveCurrent = false, haveLargest = false;
    if (PlatInitVideo())
    {
        // A failed probe is reset so that no partial driver strings reach the report.
        if (!GlProbe(gl))
            gl = GlProbeResult{};
        haveCurrent = PlatGetDesktopMode(0, &current);
        const std::vector<PlatDisplayMode> modes = PlatGetDisplayModes(0);
        if (!modes.empty())
        {
            // The first listed mode is the one reported as the maximum resolution.
            largest = modes.front();
            haveLargest = true;
        }
    }
    // Sound is queried on its own, whether or not video came up.
    const SoundInfo sound = DefaultSoundDevice();

    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DxDiag>\n";
    xml += "  <SystemInformation>\n";
    AddGroup(xml,
             {{"MachineName", haveUname ? uts.nodename : ""},
              {"OperatingSystem", OperatingSystem(haveUname ? &uts : nullptr)},
              {"Language", lang ? lang : ""},
              {"PageFile", pageFile},
              {"Processor", Processor()},
              {"Memory", memory},
              {"DirectXVersion", ""}},
             "    ");
    xml += "  </SystemInformation>\n  <DisplayDevices>\n    <DisplayDevice>\n";
    // The vendor string fills both Manufacturer and ChipType, and fields with no source here are
    // passed as empty values.
    AddGroup(xml,
             {{"CardName", gl.renderer},
              {"Manufacturer", gl.vendor},
              {"ChipType", gl.vendor},
              {"DACType", ""},
              {"DeviceKey", ""},
              {"DisplayMemory", ""},
              {"CurrentMode", haveCurrent ? ModeText(current) : ""},
              {"MonitorMaxRes",
               haveLargest ? std::to_string(largest.width) + " x " + std::to_string(largest.height)
                           : ""},
              {"DriverVersion", gl.version},
              {"DriverDate", ""},
              {"DriverSize", ""},
              {"DDIVersion", ""},
              {"DeviceIdentifier", ""},
              {"VendorID", ""},
              {"DeviceID", ""},
              {"RevisionID", ""}},
             "      ");
    xml += "    </DisplayDevice>\n  </DisplayDevices>\n";
    xml += "  <DirectSound>\n    <SoundDevices>\n      <SoundDevice>\n";
    AddGroup(xml,
             {{"Description", sound.description},
              {"HardwareID", ""},
              {"DriverDate", ""},
              {"DriverSize", ""},
              {"DriverProvider", sound.driver},
              {"PrimaryBuffers", ""}},
             "        ");
    xml += "      </SoundDevice>\n    </SoundDevices>\n  </DirectSound>\n</DxDiag>\n";
    return xml;
}

} // namespace TS50
