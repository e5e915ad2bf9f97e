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

// The keys of one listing, their bytes in one buffer: a listing of thousands of devices makes a few
// allocations, not one per key. A key is any bytes, an empty one too. Bytes can be stored first and made
// keys later, in another order, without a copy.
class DeviceKeys {
public:
    void clear()
    {
        FText.clear();
        FKeys.clear();
    }
    void push_back(std::string_view Key) { add(store(Key), Key.size()); }
    // Puts Bytes in the buffer, a key of none yet; where they begin, for add().
    std::size_t store(std::string_view Bytes)
    {
        FText.append(Bytes);
        return FText.size() - Bytes.size();
    }
    // The Length bytes stored at Offset: a view that holds until more bytes are stored.
    std::string_view stored(std::size_t Offset, std::size_t Length) const
    {
        return std::string_view(FText).substr(Offset, Length);
    }
    // Makes the Length bytes stored at Offset the next key.
    void add(std::size_t Offset, std::size_t Length) { FKeys.push_back({Offset, Length}); }
    // Room for this many keys, and for this many bytes of them in all.
    void reserve(std::size_t Keys, std::size_t Bytes = 0)
    {
        FKeys.reserve(Keys);
        if (Bytes > FText.capacity())
            FText.reserve(Bytes);
    }
    std::size_t size() const { return FKeys.size(); }
    std::size_t bytes() const { return FText.size(); } // of all the keys
    bool empty() const { return FKeys.empty(); }
    std::string_view operator[](std::size_t Index) const { return stored(FKeys[Index].Offset, FKeys[Index].Length); }
    std::string_view back() const { return (*this)[FKeys.size() - 1]; }

private:
    struct Span {
        std::size_t Offset;
        std::size_t Length;
    };
    std::string FText;
    std::vector<Span> FKeys; // where each key stands in FText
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
