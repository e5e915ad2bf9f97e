// The usb bus as the USB class lists it: its host controllers and devices in the kernel's order, and the
// one way a USB device is named.
#pragma once

#include "ClassTable.h"
#include "RunState.h"
#include "SysDevice.h"

#include <string>
#include <vector>

namespace winapi::usb {

// The USB host controllers and every USB device (root hubs too, no interfaces), as their sysfs paths.
bool ListDevices(const SetupClass& Class, RunState& Run, std::vector<std::string>& Paths);

// A controller's hwdb model or "USB Host Controller", "USB Root Hub", a device's name, else "Generic
// USB Hub" or "USB Composite Device"; empty for the class's generic text.
DWORD Describe(const SetupClass& Class, const std::string& Path, RunState& Run, std::string& Text);

// The name of a USB device (not an interface): its product string, or the hwdb's model of its IDs where
// the device has no string or the model is the fuller form of it; empty when it has neither. False
// when the device could not be read: it is gone.
bool DeviceName(SysDevice& Device, RunState& Run, std::string& Name);

// A USB device's IDs: from its device descriptor, else from idVendor and idProduct. False without them.
bool DeviceIds(SysDevice& Device, unsigned long& Vendor, unsigned long& Id);

} // namespace winapi::usb
