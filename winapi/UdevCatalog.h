// The device catalog read through libudev, with the /proc files it reads made explicit for tests.
#pragma once

#include "DeviceCatalog.h"

#include <string>

namespace winapi {

// /proc is not part of a mocked /sys: tests point these at files of their own.
struct UdevCatalogFiles {
    std::string CpuInfo = "/proc/cpuinfo";
    std::string MountInfo = "/proc/self/mountinfo";
};

std::unique_ptr<DeviceCatalog> MakeUdevCatalog(const UdevCatalogFiles& Files);

}  // namespace winapi
