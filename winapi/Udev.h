// The one libudev context and hwdb handle of the process, and small owning wrappers around libudev objects.
#pragma once

#include <libudev.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace winapi::udev {

// Created on first use, released at exit; nullptr when libudev cannot make one.
struct ::udev* Context();

struct DeviceUnref {
    void operator()(udev_device* Dev) const { udev_device_unref(Dev); }
};
using Device = std::unique_ptr<udev_device, DeviceUnref>;

// The device at a sysfs path now, or null when it is gone.
Device Open(const std::string& Syspath);

// The sysfs paths of the devices of these subsystems, sorted. False when /sys cannot be scanned.
bool Scan(const std::vector<const char*>& Subsystems, std::vector<std::string>& Syspaths);

// The value of Key for a hwdb lookup key (a modalias, or "usb:v1D6Bp0002"), copied at once: libudev's
// own string lives only until the next query. Empty when the hwdb has none (or there is no hwdb).
std::string HwdbValue(const std::string& Lookup, const char* Key);

std::string Subsystem(udev_device* Dev);
std::string Devtype(udev_device* Dev);
std::string Sysname(udev_device* Dev);
std::string Syspath(udev_device* Dev);

}  // namespace winapi::udev
