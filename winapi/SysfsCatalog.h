// The device catalog read from sysfs and the udev hwdb, with the files and the hwdb it reads made explicit for tests.
#pragma once

#include "DeviceCatalog.h"

#include <functional>
#include <string>

namespace winapi {

// /proc is not part of a mocked /sys: tests point these at files of their own.
struct SysfsCatalogFiles {
    std::string CpuInfo = "/proc/cpuinfo";
    std::string MountInfo = "/proc/self/mountinfo";
};

// The hwdb's value of Property for a lookup key (a modalias, or "usb:v1D6Bp0002"); empty when it has none.
using HwdbQuery = std::function<std::string(const std::string& Key, const char* Property)>;

// The catalog over this machine's hwdb, or over Hwdb when it is given (a test's own names).
std::unique_ptr<DeviceCatalog> MakeSysfsCatalog(const SysfsCatalogFiles& Files, HwdbQuery Hwdb = nullptr);

} // namespace winapi
