// Where the Linux setup API gets its classes and devices from: the sysfs catalog, or another one installed in its
// place.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The layer is single-threaded, like the window it serves: the program has one thread, and every setup
// API call, catalog and libudev handle belongs to it. Only the last error is kept per thread, as on Windows.
namespace winapi {

struct SetupClassName {
    std::string Name;
    GUID Guid;
};

class DeviceCatalog {
public:
    virtual ~DeviceCatalog() = default;

    // Every class known by name; a name may stand more than once. ERROR_SUCCESS or a Win32 code.
    virtual DWORD Classes(std::vector<SetupClassName>& Out) const = 0;

    // The devices of the class present now, as keys in a stable order (an unknown class has none).
    // ERROR_SUCCESS or a Win32 code.
    virtual DWORD PresentDevices(const GUID& ClassGuid, std::vector<std::string>& Devices) = 0;

    // The description of a device listed by PresentDevices, read now and never empty.
    // ERROR_SUCCESS; ERROR_NO_SUCH_DEVINST when the device is gone; or another Win32 code.
    virtual DWORD Description(const GUID& ClassGuid, const std::string& Device, std::string& Text) = 0;
};

// The catalog the setup API calls read: the sysfs one unless another was installed.
DeviceCatalog& CurrentCatalog();

// Puts Catalog in place for the calls that follow (nullptr: the sysfs one again); gives back the one it replaces.
std::unique_ptr<DeviceCatalog> InstallCatalog(std::unique_ptr<DeviceCatalog> Catalog);

} // namespace winapi
