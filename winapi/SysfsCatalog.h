// The device catalog read from sysfs and the udev hwdb, with the /proc files and the hwdb it reads made
// explicit for tests.
#pragma once

#include "RunState.h"

#include <DeviceCatalog.h>

#include <memory>

namespace winapi {

// The catalog over these files and Hwdb's names; without Hwdb, over this machine's hwdb.
std::unique_ptr<DeviceCatalog> MakeSysfsCatalog(const SysfsCatalogFiles& Files = {}, HwdbQuery Hwdb = nullptr);

} // namespace winapi
