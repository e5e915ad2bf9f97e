// The Linux run of the setup API cases: winapi/ over an in-memory catalog that holds what Wine's does.
#include "WineWorld.h"

#include <TestCatalog.h>

#include <memory>

namespace wine_world {

namespace {

std::unique_ptr<winapi::DeviceCatalog> Previous;

} // namespace

bool OnWine()
{
    return false;
}

void Enter()
{
    auto Catalog = std::make_unique<testing_catalog::TestCatalog>();
    Catalog->AddClass(DisplayName, DisplayGuid)
        .AddClass(HidClassName, HidClassGuid)
        .AddClass(SystemName, SystemGuid)
        .AddDevice(DisplayGuid, {"display/0", DisplayAdapter})
        .AddDevice(HidClassGuid, {"hid/0", "Wine HID device"})
        .AddDevice(SystemGuid, {"system/0", "Wine HID bus driver"});
    Previous = winapi::InstallCatalog(std::move(Catalog));
}

void Leave()
{
    winapi::InstallCatalog(std::move(Previous));
}

} // namespace wine_world
