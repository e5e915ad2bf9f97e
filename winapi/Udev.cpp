// The one libudev context and hwdb handle of the process, the device scan and hwdb lookups.
#include "Udev.h"

#include <algorithm>
#include <climits>
#include <mutex>

#include <dirent.h>
#include <unistd.h>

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

namespace {

// "/sys/bus/usb/devices/../../../devices/pci0000:00/usb1" as "/sys/devices/pci0000:00/usb1".
std::string Normalized(const std::string& Path)
{
    std::vector<std::string> Parts;
    std::size_t Pos = 0;
    while (Pos <= Path.size()) {
        std::size_t End = Path.find('/', Pos);
        if (End == std::string::npos)
            End = Path.size();
        const std::string Part = Path.substr(Pos, End - Pos);
        if (Part == "..") {
            if (!Parts.empty())
                Parts.pop_back();
        } else if (!Part.empty() && Part != ".") {
            Parts.push_back(Part);
        }
        Pos = End + 1;
    }
    std::string Result;
    for (const std::string& Part : Parts)
        Result += "/" + Part;
    return Result.empty() ? "/" : Result;
}

// The devices sysfs lists for one subsystem: /sys/bus/<name>/devices for a bus, /sys/class/<name> for
// a class, each entry a link to the device's own directory.
void ListSubsystem(const char* Subsystem, std::vector<std::string>& Syspaths)
{
    for (const std::string& Dir :
         {std::string("/sys/bus/") + Subsystem + "/devices", std::string("/sys/class/") + Subsystem}) {
        DIR* Listing = opendir(Dir.c_str());
        if (Listing == nullptr)
            continue;
        while (const dirent* Entry = readdir(Listing)) {
            if (Entry->d_name[0] == '.')
                continue;
            const std::string Link = Dir + "/" + Entry->d_name;
            char Target[PATH_MAX];
            const ssize_t Length = readlink(Link.c_str(), Target, sizeof Target - 1);
            if (Length <= 0) {
                // Not a link: old kernels kept some class devices as directories right here.
                Syspaths.push_back(Link);
                continue;
            }
            const std::string To(Target, static_cast<std::size_t>(Length));
            Syspaths.push_back(Normalized(To[0] == '/' ? To : Dir + "/" + To));
        }
        closedir(Listing);
    }
}

}  // namespace

bool Scan(const std::vector<const char*>& Subsystems, std::vector<std::string>& Syspaths)
{
    Syspaths.clear();
    if (Context() == nullptr)
        return false;
    // sysfs read directly rather than through udev_enumerate: libudev appends each device to its result
    // list by walking the list from its head, which costs seconds once a bus holds 10,000 devices.
    // No match on initialisation either way: with no udev daemon nothing is initialised.
    DIR* Root = opendir("/sys");
    if (Root == nullptr)
        return false;
    closedir(Root);
    for (const char* Subsystem : Subsystems)
        ListSubsystem(Subsystem, Syspaths);
    // The listing wants plain path order; a device may stand under its bus and its class.
    std::sort(Syspaths.begin(), Syspaths.end());
    Syspaths.erase(std::unique(Syspaths.begin(), Syspaths.end()), Syspaths.end());
    return true;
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
