#include "os/window/PlatInstance.h"

#include "os/window/PlatInternal.h"
#include "os/window/PlatLog.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

struct PlatInstanceData
{
    int lockFd = -1;
    int listenFd = -1;
    int wakePipe[2] = {-1, -1};
    std::string socketPath;
    std::string windowClass;
    std::thread listener;
    std::atomic<bool> raiseRequested{false};
};

namespace
{
constexpr char kRaiseRequest[] = "raise\n";
constexpr std::size_t kMaxNameLength = 120;

std::mutex g_instancesMutex;
std::vector<PlatInstanceData*> g_instances;

std::uint64_t Hash(const std::string& text)
{
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// A file name from any text: no separators or control characters, bounded length, and a
// hash so that names cut short or cleaned up stay distinct.
std::string FileName(const std::string& name, const char* suffix)
{
    std::string clean;
    for (unsigned char c : name.substr(0, kMaxNameLength))
        clean += (c == '/' || c < 0x20 || c == 0x7F) ? '_' : char(c);
    char tail[64];
    std::snprintf(tail, sizeof tail, "-%u-%016llx%s", unsigned(getuid()),
                  static_cast<unsigned long long>(Hash(name)), suffix);
    return clean + tail;
}

std::string SocketPath(const std::string& windowClass)
{
    // Socket paths are short (about 100 bytes): only the hash of the class goes in.
    char name[64];
    std::snprintf(name, sizeof name, "/cv-%u-%016llx.sock", unsigned(getuid()),
                  static_cast<unsigned long long>(Hash(windowClass)));
    return PlatRuntimeFolder() + name;
}

bool FillAddress(const std::string& path, sockaddr_un* addr)
{
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    if (path.size() >= sizeof addr->sun_path)
        return false;
    std::memcpy(addr->sun_path, path.c_str(), path.size());
    return true;
}

// Serves one connection: only a process of the same user may ask for the raise.
void ServeConnection(PlatInstanceData* self, int fd)
{
    ucred peer{};
    socklen_t len = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != getuid())
        return;
    pollfd p{fd, POLLIN, 0};
    char buffer[16] = {};
    if (poll(&p, 1, 1000) == 1 && read(fd, buffer, sizeof buffer - 1) > 0 &&
        std::strcmp(buffer, kRaiseRequest) == 0)
        self->raiseRequested.store(true);
}

void Listen(PlatInstanceData* self)
{
    for (;;)
    {
        pollfd fds[2] = {{self->listenFd, POLLIN, 0}, {self->wakePipe[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents)
            return;
        if (fds[0].revents & POLLIN)
        {
            const int fd = accept4(self->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
            {
                ServeConnection(self, fd);
                close(fd);
            }
        }
    }
}

bool StartListening(PlatInstanceData* self)
{
    sockaddr_un addr{};
    if (!FillAddress(self->socketPath, &addr))
    {
        PlatLog("Single instance: socket path too long: %s", self->socketPath.c_str());
        return false;
    }
    self->listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (self->listenFd < 0)
        return false;
    // We hold the lock, so a socket file left there belongs to a copy that died.
    unlink(self->socketPath.c_str());
    if (bind(self->listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(self->listenFd, 4) != 0 || pipe2(self->wakePipe, O_CLOEXEC) != 0)
    {
        PlatLog("Single instance: cannot listen on %s: %s", self->socketPath.c_str(),
                std::strerror(errno));
        return false;
    }
    self->listener = std::thread(Listen, self);
    return true;
}

void AskHolderToRaise(const std::string& socketPath)
{
    sockaddr_un addr{};
    if (!FillAddress(socketPath, &addr))
        return;
    // The holder may still be starting up: it binds its socket just after taking the lock.
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return;
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
        {
            const ssize_t n = write(fd, kRaiseRequest, sizeof kRaiseRequest - 1);
            (void)n;
            close(fd);
            return;
        }
        close(fd);
        usleep(50 * 1000);
    }
}
} // namespace

namespace
{
// A folder of this user's that exists: where a lock and a socket can be made.
bool IsOwnFolder(const std::string& path)
{
    struct stat info
    {
    };
    return !path.empty() && path[0] == '/' && stat(path.c_str(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           access(path.c_str(), W_OK | X_OK) == 0;
}
} // namespace

std::string PlatRuntimeFolder()
{
    // A runtime folder named but not (or no longer) there, as after the session that made it
    // ended, must not cost the single-instance lock: the system's own folder of the user
    // stands in, then the shared temporary folder (the names there carry the user's id).
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (dir && IsOwnFolder(dir))
        return dir;
    const std::string perUser = "/run/user/" + std::to_string(getuid());
    if (IsOwnFolder(perUser))
        return perUser;
    return "/tmp";
}

PlatInstanceResult PlatAcquireInstance(const std::string& lockName, const std::string& windowClass,
                                       PlatInstance* instance)
{
    if (instance)
        *instance = nullptr;
    const std::string lockPath = PlatRuntimeFolder() + "/" + FileName(lockName, ".lock");
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        PlatLog("Single instance: cannot open %s: %s", lockPath.c_str(), std::strerror(errno));
        return PlatInstanceResult::kFailed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        const int error = errno;
        close(fd);
        if (error != EWOULDBLOCK)
        {
            PlatLog("Single instance: cannot lock %s: %s", lockPath.c_str(), std::strerror(error));
            return PlatInstanceResult::kFailed;
        }
        AskHolderToRaise(SocketPath(windowClass));
        return PlatInstanceResult::kOtherRunning;
    }
    auto* self = new PlatInstanceData;
    self->lockFd = fd;
    self->windowClass = windowClass;
    self->socketPath = SocketPath(windowClass);
    // Without the socket the lock still keeps other copies out; they just cannot raise us.
    StartListening(self);
    {
        std::lock_guard<std::mutex> lock(g_instancesMutex);
        g_instances.push_back(self);
    }
    if (instance)
        *instance = self;
    return PlatInstanceResult::kFirst;
}

void PlatReleaseInstance(PlatInstance self)
{
    if (!self)
        return;
    {
        std::lock_guard<std::mutex> lock(g_instancesMutex);
        g_instances.erase(std::remove(g_instances.begin(), g_instances.end(), self),
                          g_instances.end());
    }
    if (self->listener.joinable())
    {
        const char wake = 1;
        const ssize_t n = write(self->wakePipe[1], &wake, 1);
        (void)n;
        self->listener.join();
    }
    if (self->listenFd >= 0)
    {
        close(self->listenFd);
        unlink(self->socketPath.c_str());
    }
    for (int fd : self->wakePipe)
        if (fd >= 0)
            close(fd);
    close(self->lockFd);
    delete self;
}

void PlatServeRaiseRequest()
{
    std::vector<std::string> classes;
    {
        std::lock_guard<std::mutex> lock(g_instancesMutex);
        for (PlatInstanceData* self : g_instances)
            if (self->raiseRequested.exchange(false))
                classes.push_back(self->windowClass);
    }
    for (const std::string& windowClass : classes)
    {
        if (PlatWindow window = PlatFindWindow(windowClass))
        {
            PlatShowWindow(window, SW_SHOWNORMAL);
            PlatSetForegroundWindow(window);
        }
    }
}
