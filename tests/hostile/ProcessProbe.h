// What a test can observe of its own process and of the private directories it runs in.
#pragma once

#include <string>
#include <vector>

namespace probe {

// Entries of /proc/self/fd, less the one the listing itself holds open.
int OpenDescriptors();

// VmRSS from /proc/self/status, in KiB; -1 if it cannot be read.
long ResidentKiB();

// Every path below Root (recursively), sorted.
std::vector<std::string> FilesBelow(const std::string& Root);

// The private HOME, XDG directories and working directory HostileMain made for this process.
const std::vector<std::string>& PrivateDirectories();

// Whether the program was built with AddressSanitizer (its quarantine holds freed memory, so resident
// memory says nothing about leaks there: LeakSanitizer does that job).
bool UnderAddressSanitizer();

} // namespace probe
