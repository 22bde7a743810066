#include "core/platform/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace TS50
{

namespace
{

// One lock for the whole log: the main, loader and sound threads all write lines, and each line
// must land whole at the shared write offset.
std::mutex gLogLock;
std::string gLogPath;
int32_t gWriteOffset = 0;
std::vector<std::string> gSecrets;

bool WriteAll(int fd, const std::string& bytes, off_t offset)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        ssize_t written =
            pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

void MaskSecrets(std::string& text)
{
    for (const std::string& secret : gSecrets)
    {
        for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 1))
            text.replace(at, secret.size(), secret.size(), '*');
    }
}

std::string LocalTimeText()
{
    std::time_t now = std::time(nullptr);
    char text[64] = {};
    if (!ctime_r(&now, text))
        return std::string();
    std::string result = text;
    if (!result.empty() && result.back() == '\n')
        result.pop_back();
    return result;
}

} // namespace

void SetLogDirectory(const char* folder)
{
    if (folder && std::strncmp(folder, "__MEMORYMAX__", 13) == 0)
        return;
    std::lock_guard<std::mutex> guard(gLogLock);
    // An empty name would put the log at the file system's root: it turns logging off instead.
    if (!folder || !*folder)
    {
        gLogPath.clear();
        return;
    }
    struct stat info;
    if (stat(folder, &info) != 0)
        mkdir(folder, 0755);
    gLogPath = folder;
    if (gLogPath.empty() || gLogPath.back() != '/')
        gLogPath += '/';
    gLogPath += "logfile.txt";
    unlink(gLogPath.c_str());
    gWriteOffset = 0;
}

TString GetLogPath()
{
    std::lock_guard<std::mutex> guard(gLogLock);
    return TString(gLogPath.c_str());
}

void DebugLog(const TString& text)
{
    std::string line = LocalTimeText() + ": " + text.CStr() + "\n";

    std::lock_guard<std::mutex> guard(gLogLock);
    if (gLogPath.empty())
        return;
    MaskSecrets(line);
    int fd = open(gLogPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    off_t offset = gWriteOffset;
    bool ok = true;
    if (gWriteOffset > kLogWrapThreshold)
    {
        std::string banner = kLogWrapBanner;
        ok = WriteAll(fd, banner, kLogWrapTarget);
        offset = kLogWrapTarget + static_cast<off_t>(banner.size());
    }
    if (ok && WriteAll(fd, line, offset))
        gWriteOffset = static_cast<int32_t>(offset + static_cast<off_t>(line.size()));
    close(fd);
}

void AddLogSecret(const TString& secret)
{
    if (secret.IsEmpty())
        return;
    std::lock_guard<std::mutex> guard(gLogLock);
    for (const std::string& known : gSecrets)
        if (known == secret.CStr())
            return;
    gSecrets.emplace_back(secret.CStr());
}

namespace
{

int32_t ClampedBytes(unsigned long long bytes)
{
    return bytes > 0x7FFFFFFFull ? 0x7FFFFFFF : static_cast<int32_t>(bytes);
}

// A "<field>: <n> kB" line of /proc/self/status, in bytes; 0 when it cannot be read.
unsigned long long StatusKilobytes(const char* field)
{
    FILE* status = std::fopen("/proc/self/status", "re");
    if (!status)
        return 0;
    char line[256];
    unsigned long long kilobytes = 0;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0 && line[length] == ':')
        {
            kilobytes = std::strtoull(line + length + 1, nullptr, 10);
            break;
        }
    std::fclose(status);
    return kilobytes * 1024;
}

} // namespace

// Allocations are not counted one by one: the process's resident memory stands for them.
int32_t GetMemoryInUse()
{
    return ClampedBytes(StatusKilobytes("VmRSS"));
}
int32_t GetMemoryPeak()
{
    // The kernel refreshes the high-water mark lazily: it may trail the current figure.
    return ClampedBytes(std::max(StatusKilobytes("VmHWM"), StatusKilobytes("VmRSS")));
}

} // namespace TS50
