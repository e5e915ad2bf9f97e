// One device as sysfs shows it: its directory, the attributes in it and its uevent, read when asked.
#pragma once

#include "Parse.h"

#include <climits>
#include <optional>
#include <string>
#include <string_view>

namespace winapi {

// What does not change while a device stays plugged in: its subsystem, its type and its uevent
// variables, each read at most once per SysDevice, or known from the listing that found it.
struct DeviceFacts {
    std::optional<std::string> Subsystem;
    const char* Devtype = nullptr;     // when the listing told it; else DEVTYPE of the uevent
    std::optional<std::string> Uevent; // the uevent file as it was read
    std::optional<std::string> Dev;    // a device node's "major:minor"
};

// A device directory under /sys, read straight from sysfs (no udev database is needed, and none is
// running on a build machine). Each attribute is opened by its whole path: most devices are named from
// one file, and a directory opened to read files relative to it costs two calls more than that file.
// Nothing is kept beyond the object: a new one for the same path reads its files again.
class SysDevice {
public:
    explicit SysDevice(std::string Syspath) : FPath(std::move(Syspath)) {}

    // Another device in this object, known as nothing yet: a loop over a listing's devices keeps the
    // path's buffer rather than making a string for each.
    void Reset(std::string_view Syspath)
    {
        FPath.assign(Syspath);
        FFacts = DeviceFacts();
        FReads = 0;
    }

    const std::string& Path() const { return FPath; }
    std::string_view Name() const; // the last component of the path: "sda", "0000:00:14.0"

    // Whether the path still holds a device: a directory with a uevent file (or, outside /sys/devices,
    // a directory such as the device tree's).
    bool Present() const;
    // Whether a file of the device itself was read: then it was there when it was asked for a name.
    bool WasRead() const { return FReads > 0; }

    // Known from the listing that found the device (/sys/bus/<name>/devices or /sys/class/<name>), and
    // its type where the listing's name tells it (a static string).
    void KnowSubsystem(const std::string& Name);
    void KnowDevtype(const char* Devtype);
    // The name its subsystem link points to, and its DEVTYPE; empty when it has none. Both stay valid
    // while the object does.
    std::string_view Subsystem();
    std::string_view Devtype();
    std::string_view Uevent(const char* Key); // a variable the kernel wrote to its uevent file
    std::string_view Dev();                   // "8:16" for a device node's numbers; empty without one

    // An attribute read now: as text (cut at a NUL, white space trimmed), as bytes (EDID, VPD pages, at
    // most a page), as a hexadecimal or decimal number. Empty or false when it cannot be read.
    std::string ReadText(const char* Attribute);
    std::string ReadBinary(const char* Attribute);
    bool ReadHex(const char* Attribute, unsigned long& Value);
    bool ReadDecimal(const char* Attribute, unsigned long long& Value);

    // The nearest directory above that is a device itself (has a uevent file), up to /sys/devices.
    std::optional<SysDevice> Parent() const;

    bool IsVirtual() const; // under /sys/devices/virtual/
    bool HasDriver();       // a bound driver: the driver link, or DRIVER in the uevent

private:
    bool InSysfs() const; // only paths under /sys: a key that is not one names no device
    // The path of a file in the device's directory, put together without an allocation; false when
    // the device is not in sysfs or the path is too long.
    bool At(const char* Name, char (&Path)[PATH_MAX]) const;
    std::string Read(const char* Attribute); // at most sysfs::AttributeLimit bytes

    std::string FPath;
    DeviceFacts FFacts;
    unsigned FReads = 0; // attributes read so far
};

} // namespace winapi
