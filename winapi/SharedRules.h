// The tests and names that more than one class of the table uses. What only one class uses is written
// beside its row (ClassTable.cpp).
#pragma once

#include "RunState.h"
#include "SysDevice.h"

#include <string>
#include <string_view>

namespace winapi::rules {

// Whether a device of a scanned subsystem belongs to the class.
using MemberTest = bool (*)(SysDevice& Device, RunState& Run);
// How a member is named; empty for the class's generic text.
using NameOf = std::string (*)(SysDevice& Device, RunState& Run);

// What a device is.
bool IsUsbDevice(SysDevice& Device); // a USB device itself, not one of its interfaces
// A USB interface of this class (and subclass, unless -1).
bool IsUsbInterface(SysDevice& Device, unsigned long Class, long SubClass = -1);
// A PCI device and its class (0xCCSSPP); whether the class shifted right by Shift is Value.
bool PciClass(SysDevice& Device, unsigned long& Class);
bool PciClassIs(SysDevice& Device, unsigned long Value, unsigned Shift);
// A block device's major number, from its "dev".
bool BlockMajor(SysDevice& Device, unsigned long& Major);
// A whole block device ("disk") whose major number is Major.
bool IsBlockOfMajor(SysDevice& Device, unsigned long Major);
// An input device ("input12") and one of its capability bitmaps: capabilities/<Attribute> in sysfs,
// else the same bitmap the kernel always writes to its uevent (EV=, KEY=, REL=, ABS=; PROP=).
bool IsInputDevice(SysDevice& Device);
std::string Capabilities(SysDevice& Device, const char* Attribute, const char* UeventKey);

// Names.
std::string PciModel(SysDevice& Device, RunState& Run);            // hwdb model of a PCI device's modalias
std::string UsbDeviceName(SysDevice& Device, RunState& Run);       // a USB device's or its interface's device's
std::string NearestBusName(SysDevice& Device, RunState& Run);      // of the nearest PCI, USB or SDIO ancestor
std::string NearestUsbName(SysDevice& Device, RunState& Run);      // the same, when that ancestor is USB
std::string OwnOrNearestBusName(SysDevice& Device, RunState& Run); // a USB device's, else its ancestor's
std::string ScsiVendorModel(SysDevice& Device);                    // SCSI vendor + model ("name" for MMC)
std::string ParentVendorModel(SysDevice& Device, RunState& Run);   // the same of the parent
std::string InputName(SysDevice& Device, RunState& Run);           // "name", the maker named once
// A name from the kernel's HID or input layer, the maker named once; empty for the kernel's placeholder
// of a device without strings ("HID 046d:c077").
std::string KernelDeviceName(std::string_view Name);
std::string OwnName(SysDevice& Device, RunState& Run); // "name"

// A device-tree device's name from its node's first compatible ("Broadcom bcm2711-genet-v5"), and the
// name of its bound driver; empty without them.
std::string DeviceTreeName(SysDevice& Device);
std::string DriverName(SysDevice& Device);
// The nearest bus ancestor's name, else what names the device's parent on a device tree: its
// compatible, else its driver (an Ethernet MAC or a Bluetooth chip on a UART of a SoC).
std::string NearestBusOrParentName(SysDevice& Device, RunState& Run);

} // namespace winapi::rules
