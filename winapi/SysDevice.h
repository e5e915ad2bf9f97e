// One device as sysfs shows it: its folder, and the attributes, links and uevent in it, read when asked.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace winapi {

// A device folder under /sys, read straight from sysfs (no udev database is needed, and none is
// running on a build machine). Each attribute is opened by its whole path. What does not change while
// the device stays plugged in (its subsystem, type, uevent and numbers) is read at most once per
// object; a new object for the same path reads its files again.
class SysDevice {
public:
    // Subsystem and Devtype, static strings, where the listing that found the device tells them.
    explicit SysDevice(std::string Path, const char* Subsystem = nullptr, const char* Devtype = nullptr);

    const std::string& Path() const { return FPath; }
    std::string TakePath() && { return std::move(FPath); } // the path, for a device no longer needed
    std::string_view Name() const;                         // the last component of the path: "sda", "0000:00:14.0"

    // Whether the path still holds a device: a folder with a uevent file (or, outside /sys/devices,
    // a folder such as the device tree's).
    bool Present() const;

    // The name its subsystem link points to, and its DEVTYPE; empty when it has none.
    std::string_view Subsystem();
    std::string_view Devtype();
    std::string_view Uevent(const char* Key); // a variable the kernel wrote to its uevent file
    std::string_view Dev();                   // "8:16" for a device node's numbers; empty without one

    // An attribute read now: its bytes into Buffer (at most Size), their count or -1 when it cannot be
    // read; as text (cut at a NUL, white space trimmed); as bytes (EDID, VPD pages, at most a page); as a
    // hexadecimal or decimal number. Empty or false when it cannot be read.
    ssize_t Read(const char* Attribute, char* Buffer, std::size_t Size);
    std::string ReadText(const char* Attribute);
    std::string ReadBinary(const char* Attribute);
    bool ReadHex(const char* Attribute, unsigned long& Value);
    bool ReadDecimal(const char* Attribute, unsigned long long& Value);

    // Where the link Name in the folder leads ("driver", "of_node"), absolute; empty when it has none.
    std::string Link(const char* Name) const;

    // The nearest folder above that is a device itself (has a uevent file), up to /sys/devices.
    std::optional<SysDevice> Parent() const;

    bool IsVirtual() const; // under /sys/devices/virtual/
    bool HasDriver();       // a bound driver: the driver link, or DRIVER in the uevent

private:
    std::string FPath;
    bool FInSysfs;                                    // only paths under /sys: a key that is not one names no device
    std::optional<std::string_view> FListedSubsystem; // when the listing told it; else its link, read once
                                                      // into FSubsystem
    std::optional<std::string> FSubsystem;
    std::optional<std::string_view> FDevtype; // when the listing told it; else DEVTYPE of the uevent
    std::optional<std::string> FUevent;
    std::optional<std::string> FDev;
};

} // namespace winapi
