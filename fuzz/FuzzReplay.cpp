// The replay program of the ordinary (g++ sanitizer) build: runs one fuzz target over every file
// named on the command line or found in the folders named there, so each parser meets its seed
// corpus and every input that once crashed it on every test run. A folder that does not exist
// is skipped (most targets have no regressions), but a run that finds no input at all fails:
// it would pass while testing nothing.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace
{

namespace fs = std::filesystem;

void Collect(const fs::path& place, std::vector<fs::path>* inputs)
{
    std::error_code error;
    if (fs::is_regular_file(place, error))
    {
        inputs->push_back(place);
        return;
    }
    if (!fs::is_directory(place, error))
        return;
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(place, error))
        if (entry.is_regular_file(error) && entry.path().filename() != "stamp" &&
            entry.path().filename().string()[0] != '.')
            found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    inputs->insert(inputs->end(), found.begin(), found.end());
}

bool ReadBytes(const fs::path& path, std::vector<uint8_t>* bytes)
{
    std::ifstream in(path, std::ios::binary);
    bytes->assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i)
        Collect(argv[i], &inputs);
    if (inputs.empty())
    {
        std::fprintf(stderr, "no fuzz input found in the places given\n");
        return 1;
    }
    for (const fs::path& path : inputs)
    {
        std::vector<uint8_t> bytes;
        if (!ReadBytes(path, &bytes))
        {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        // Printed first, so the input a sanitizer report belongs to is the last line above it.
        std::fprintf(stderr, "%s\n", path.c_str());
        // A copy of exactly the input's size, so a read past its end trips the sanitizer.
        std::vector<uint8_t> exact(bytes);
        LLVMFuzzerTestOneInput(exact.empty() ? nullptr : exact.data(), exact.size());
    }
    std::printf("replayed %zu inputs\n", inputs.size());
    return 0;
}
