// Reply pieces of any sizes through the HTTP client's reply sink, into memory and into a file
// that holds an older reply. Input: a status digit ('2' 200, '6' 206, '3' 302, '4' 404, other
// 0), 'c' when the transfer completed, 'f' for a file, then the body pieces separated by '|'.
// Only a complete 2xx reply may be kept; anything else leaves the old file and no temporary
// file behind.

#include "FuzzInput.h"
#include "core/services/THttpRequest.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace TS50;

namespace
{

int StatusOf(char c)
{
    switch (c)
    {
    case '2':
        return 200;
    case '6':
        return 206;
    case '3':
        return 302;
    case '4':
        return 404;
    default:
        return 0;
    }
}

std::string ReadDisk(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const int status = StatusOf(input[0]);
    const bool complete = input[1] == 'c';
    const bool toFile = input[2] == 'f';
    const std::string target = fuzz::ScratchFolder() + "/reply.bin";
    std::ofstream(target, std::ios::binary) << "old reply";

    std::string sent;
    bool stopped = false;
    {
        THttpRequest request(NetRequestOptions(), toFile, toFile ? target : std::string());
        size_t at = 3;
        while (at <= input.size() && !stopped)
        {
            size_t end = input.find('|', at);
            if (end == std::string::npos)
                end = input.size();
            if (request.OnReplyData(status, input.data() + at, end - at))
                sent.append(input, at, end - at);
            else
                stopped = true;
            at = end + 1;
        }
        NetReplyEnd end;
        end.complete = complete && !stopped;
        end.httpStatus = status;
        request.OnReplyEnd(end);

        const bool kept = end.complete && status >= 200 && status < 300;
        if (request.GetStatus() != (kept ? kHttpDone : kHttpFailed))
            std::abort();
        const std::string expected = kept ? sent : std::string();
        if (!toFile && request.GetReply() != expected)
            std::abort();
        if (toFile && ReadDisk(target) != (kept ? sent : std::string("old reply")))
            std::abort();
    }
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(fuzz::ScratchFolder()))
        ++files;
    if (files != 1)
        std::abort();
    return 0;
}
