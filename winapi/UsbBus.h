// The usb bus as the USB class lists it: its host controllers and devices in path order, told apart by
// their names, and the one way a USB device is named.
#pragma once

#include "DeviceCatalog.h"
#include "Rules.h"

#include <windows.h>

#include <fcntl.h>

#include <string>
#include <string_view>
#include <vector>

namespace winapi::usb {

// The PCI USB host controllers and every USB device (root hubs too, no interfaces) in path order, as
// keys for Describe: a device on a port by its name ("1-4.2", found in /sys/bus/usb/devices), the rest
// (and a device whose root hub is missing) by their sysfs paths. Within a bus the kernel's names sort as
// their paths do ("1-4" < "1-4.2" < "1-40"), and every device of bus N lies below its root hub usbN:
// links are read only for the controllers and the root hubs. False when /sys cannot be read.
bool ListDevices(DeviceKeys& Keys, rules::RunState& Run);

// The name of the USB device (not an interface) in the directory Dir: its product string, or the hwdb's
// model of its IDs where the device has no string or the model is the fuller form of it. Empty when it
// has neither. Class, when given, gets the class of a device without a name (09 for a hub; 0 when
// unknown or when the device has a name). Dir is relative to the open directory At when one is given.
// False when the device could not be read: it is gone.
bool DeviceName(std::string_view Dir, rules::RunState& Run, std::string& Name, unsigned long* Class = nullptr,
                int At = AT_FDCWD);

// A USB device's IDs: from its device descriptor, else from idVendor and idProduct. False without them.
bool DeviceIds(std::string_view Dir, unsigned long& Vendor, unsigned long& Id);

// The description of a member of the USB class listed by ListDevices: a controller's hwdb model or "USB
// Host Controller", "USB Root Hub", a device's name, else "Generic USB Hub" or "USB Composite Device";
// empty for the class's generic text. ERROR_NO_SUCH_DEVINST when it is gone.
DWORD Describe(std::string_view Key, rules::RunState& Run, std::string& Text);

} // namespace winapi::usb
