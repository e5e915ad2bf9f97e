// Parsers of the /proc files the device rules read: processor model names and mounted devices.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace winapi::proc {

// "model name" of every processor in a /proc/cpuinfo text (x86 names them; other architectures may not).
std::map<unsigned long, std::string> CpuModels(std::string_view CpuInfo);

// An ARM core's "CPU implementer" and "CPU part" (arm64 names its processors by these alone).
struct ArmCore {
    unsigned long Implementer = 0;
    unsigned long Part = 0;
};

// The implementer and part of every processor in a /proc/cpuinfo text that gives both.
std::map<unsigned long, ArmCore> ArmCores(std::string_view CpuInfo);

// "major:minor" of every mount in a /proc/self/mountinfo text.
std::set<std::string> MountedDevices(std::string_view MountInfo);

} // namespace winapi::proc
