// Which device catalog the setup API reads: the sysfs one, made on first use, unless another was installed.
#include <DeviceCatalog.h>

#include "SysfsCatalog.h"

namespace winapi {

namespace {

std::unique_ptr<DeviceCatalog> Installed;

} // namespace

DeviceCatalog& CurrentCatalog()
{
    if (!Installed)
        Installed = MakeSysfsCatalog();
    return *Installed;
}

std::unique_ptr<DeviceCatalog> InstallCatalog(std::unique_ptr<DeviceCatalog> Catalog)
{
    std::unique_ptr<DeviceCatalog> Previous = std::move(Installed);
    Installed = std::move(Catalog); // nullptr: the sysfs one is made again on next use
    return Previous;
}

} // namespace winapi
