// Where the Linux setup API gets its classes and devices from: the sysfs catalog, or another one installed in its
// place.
#pragma once

#include <windows.h>

#include <cstddef>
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

// The keys of one listing, one after another in one buffer: a listing of thousands of devices makes a
// few allocations, not one per key. A key is any bytes, an empty one too.
class DeviceKeys {
public:
    void clear()
    {
        FText.clear();
        FEnds.clear();
    }
    void push_back(std::string_view Key)
    {
        FText.append(Key);
        FEnds.push_back(FText.size());
    }
    void reserve(std::size_t Keys, std::size_t Bytes)
    {
        FEnds.reserve(Keys);
        FText.reserve(Bytes);
    }
    std::size_t size() const { return FEnds.size(); }
    bool empty() const { return FEnds.empty(); }
    std::string_view operator[](std::size_t Index) const
    {
        const std::size_t Begin = Index == 0 ? 0 : FEnds[Index - 1];
        return std::string_view(FText).substr(Begin, FEnds[Index] - Begin);
    }
    std::string_view back() const { return (*this)[FEnds.size() - 1]; }

private:
    std::string FText;
    std::vector<std::size_t> FEnds; // where each key ends in FText
};

class DeviceCatalog {
public:
    virtual ~DeviceCatalog() = default;

    // Every class known by name; a name may stand more than once. ERROR_SUCCESS or a Win32 code.
    virtual DWORD Classes(std::vector<SetupClassName>& Out) const = 0;

    // The devices of the class present now, as opaque keys in a stable order (an unknown class has none).
    // ERROR_SUCCESS or a Win32 code.
    virtual DWORD PresentDevices(const GUID& ClassGuid, DeviceKeys& Devices) = 0;

    // The description of a device listed by PresentDevices, read now and never empty.
    // ERROR_SUCCESS; ERROR_NO_SUCH_DEVINST when the device is gone; or another Win32 code.
    virtual DWORD Description(const GUID& ClassGuid, std::string_view Device, std::string& Text) = 0;
};

// The catalog the setup API calls read: the sysfs one unless another was installed.
DeviceCatalog& CurrentCatalog();

// Puts Catalog in place for the calls that follow (nullptr: the sysfs one again); gives back the one it replaces.
std::unique_ptr<DeviceCatalog> InstallCatalog(std::unique_ptr<DeviceCatalog> Catalog);

std::unique_ptr<DeviceCatalog> MakeSysfsCatalog();

} // namespace winapi
