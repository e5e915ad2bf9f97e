// The one libudev context and hwdb handle of the process, the device scan and hwdb lookups.
#include "Udev.h"

#include <algorithm>
#include <mutex>

namespace winapi::udev {

namespace {

// Both handles are made together on first use and dropped at exit. libudev objects are not safe to
// share between threads, and a hwdb answer is only valid until the next query: one lock guards both.
class Handles {
public:
    Handles() : FContext(udev_new()), FHwdb(FContext != nullptr ? udev_hwdb_new(FContext) : nullptr) {}
    ~Handles()
    {
        if (FHwdb != nullptr)
            udev_hwdb_unref(FHwdb);
        if (FContext != nullptr)
            udev_unref(FContext);
    }
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;

    struct ::udev* Context() const { return FContext; }
    udev_hwdb* Hwdb() const { return FHwdb; }
    std::mutex& HwdbLock() { return FHwdbLock; }

private:
    struct ::udev* FContext;
    udev_hwdb* FHwdb;
    std::mutex FHwdbLock;
};

Handles& Shared()
{
    static Handles Instance;
    return Instance;
}

std::string Copy(const char* Value)
{
    return Value != nullptr ? std::string(Value) : std::string();
}

}  // namespace

struct ::udev* Context()
{
    return Shared().Context();
}

Device Open(const std::string& Syspath)
{
    struct ::udev* Udev = Context();
    if (Udev == nullptr)
        return nullptr;
    return Device(udev_device_new_from_syspath(Udev, Syspath.c_str()));
}

bool Scan(const std::vector<const char*>& Subsystems, std::vector<std::string>& Syspaths)
{
    Syspaths.clear();
    struct ::udev* Udev = Context();
    if (Udev == nullptr)
        return false;
    udev_enumerate* Enumerate = udev_enumerate_new(Udev);
    if (Enumerate == nullptr)
        return false;
    // No match on initialisation: with no udev daemon nothing is initialised, and the answer must not
    // depend on whether one runs.
    bool Ok = true;
    for (const char* Subsystem : Subsystems)
        Ok = Ok && udev_enumerate_add_match_subsystem(Enumerate, Subsystem) >= 0;
    Ok = Ok && udev_enumerate_scan_devices(Enumerate) >= 0;
    if (Ok) {
        udev_list_entry* Entry;
        udev_list_entry_foreach(Entry, udev_enumerate_get_list_entry(Enumerate))
            Syspaths.emplace_back(udev_list_entry_get_name(Entry));
    }
    udev_enumerate_unref(Enumerate);
    // libudev orders some subsystems after others; the listing wants plain path order.
    std::sort(Syspaths.begin(), Syspaths.end());
    Syspaths.erase(std::unique(Syspaths.begin(), Syspaths.end()), Syspaths.end());
    return Ok;
}

std::string HwdbValue(const std::string& Lookup, const char* Key)
{
    Handles& H = Shared();
    if (H.Hwdb() == nullptr || Lookup.empty())
        return {};
    std::lock_guard<std::mutex> Guard(H.HwdbLock());
    udev_list_entry* Entry;
    udev_list_entry_foreach(Entry, udev_hwdb_get_properties_list_entry(H.Hwdb(), Lookup.c_str(), 0))
    {
        if (Copy(udev_list_entry_get_name(Entry)) == Key)
            return Copy(udev_list_entry_get_value(Entry));
    }
    return {};
}

std::string Subsystem(udev_device* Dev)
{
    return Copy(udev_device_get_subsystem(Dev));
}

std::string Devtype(udev_device* Dev)
{
    return Copy(udev_device_get_devtype(Dev));
}

std::string Sysname(udev_device* Dev)
{
    return Copy(udev_device_get_sysname(Dev));
}

std::string Syspath(udev_device* Dev)
{
    return Copy(udev_device_get_syspath(Dev));
}

}  // namespace winapi::udev
