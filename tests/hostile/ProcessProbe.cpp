// What a test can observe of its own process: open descriptors, resident memory, files in its directories.
#include "ProcessProbe.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace probe {

int OpenDescriptors()
{
    int Count = 0;
    std::error_code Error;
    for (std::filesystem::directory_iterator It("/proc/self/fd", Error), End; !Error && It != End; It.increment(Error))
        ++Count;
    return Count - 1;
}

long ResidentKiB()
{
    std::ifstream Status("/proc/self/status");
    std::string Key;
    while (Status >> Key) {
        if (Key == "VmRSS:") {
            long Value = -1;
            Status >> Value;
            return Value;
        }
        Status.ignore(4096, '\n');
    }
    return -1;
}

std::vector<std::string> FilesBelow(const std::string& Root)
{
    std::vector<std::string> Files;
    std::error_code Error;
    for (std::filesystem::recursive_directory_iterator It(Root, Error), End; !Error && It != End; It.increment(Error))
        Files.push_back(It->path().string());
    std::sort(Files.begin(), Files.end());
    return Files;
}

bool UnderAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

} // namespace probe
