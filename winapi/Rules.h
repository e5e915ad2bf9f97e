// What the rows of the class table are made of: what a run reads once, and the tests and names that
// more than one class uses. What only one class uses is written beside its row (SetupClasses.cpp).
#pragma once

#include "Device.h"
#include "Sysfs.h"
#include "SysfsCatalog.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace winapi::rules {

// What one run reads once for all its devices rather than once per device: the /proc files, on first
// use, and the hwdb's answers, each key asked once.
class RunState {
public:
    RunState(SysfsCatalogFiles Files, HwdbQuery Hwdb) : FFiles(std::move(Files)), FHwdb(std::move(Hwdb)) {}

    void NewRun(); // forgets what the last run read

    const std::set<std::string>& MountedDevices();                  // "major:minor" of every mounted device
    const std::map<unsigned long, std::string>& CpuModels();        // "model name" by processor number
    std::string Hwdb(const std::string& Key, const char* Property); // empty when the hwdb has none
    // The hwdb's model of a USB device by its IDs (vendor << 16 | product); empty when it has none.
    const std::string& UsbModel(std::uint32_t Ids);
    // The usb bus's directory, held open and looked at again each run: a USB device is read by its
    // name there, through the link the kernel keeps, as a lister of the bus does (UsbBus.cpp).
    sysfs::OpenDirectory& UsbBus() { return FUsbBus; }
    // How large the last USB listing was, kept from run to run: the next makes room for as much at once
    // rather than growing step by step.
    struct ListingSize {
        std::size_t Devices = 0;
        std::size_t Bytes = 0; // of the devices' names
    };
    ListingSize& LastUsbListing() { return FLastUsbListing; }

private:
    SysfsCatalogFiles FFiles;
    HwdbQuery FHwdb;
    std::optional<std::set<std::string>> FMounted;
    std::optional<std::map<unsigned long, std::string>> FCpuModels;
    std::map<std::string, std::unordered_map<std::string, std::string>, std::less<>> FHwdbAnswers; // by property, key
    std::unordered_map<std::uint32_t, std::string> FUsbModels;
    sysfs::OpenDirectory FUsbBus;
    ListingSize FLastUsbListing;
};

// Whether a device of a scanned subsystem belongs to the class.
using MemberTest = bool (*)(SysDevice& Device, RunState& Run);
// How a member is named; empty for the class's generic text.
using NameOf = std::string (*)(SysDevice& Device, RunState& Run);

// Listing filters: what can be a member by its type alone, on the usb bus, where the name tells it.
bool NoUsbInterface(const char* Devtype); // USB devices, not their interfaces
bool NoUsbDevice(const char* Devtype);    // interfaces, not the devices

// What a device is.
bool IsUsbDevice(SysDevice& Device); // a USB device itself, not one of its interfaces
// A USB interface of this class (and subclass, unless -1).
bool IsUsbInterface(SysDevice& Device, unsigned long Class, long SubClass = -1);
// A PCI device and its class (0xCCSSPP); whether the class shifted right by Shift is Value.
bool PciClass(SysDevice& Device, unsigned long& Class);
bool PciClassIs(SysDevice& Device, unsigned long Value, unsigned Shift);
// A whole block device ("disk") whose major number is Major.
bool IsBlockOfMajor(SysDevice& Device, unsigned long Major);
// An input device ("input12") and one of its capability bitmaps: capabilities/<Attribute> in sysfs,
// else the same bitmap the kernel always writes to its uevent (EV=, KEY=, REL=, ABS=; PROP=).
bool IsInputDevice(SysDevice& Device);
std::string Capabilities(SysDevice& Device, const char* Attribute, const char* UeventKey);

// Names.
std::string PciModel(SysDevice& Device, RunState& Run);            // hwdb model of a PCI device's modalias
std::string UsbDeviceName(SysDevice& Device, RunState& Run);       // a USB device's or its interface's device's
std::string NearestBusName(SysDevice& Device, RunState& Run);      // of the nearest PCI or USB ancestor
std::string NearestUsbName(SysDevice& Device, RunState& Run);      // the same, when that ancestor is USB
std::string OwnOrNearestBusName(SysDevice& Device, RunState& Run); // a USB device's, else its ancestor's
std::string ScsiVendorModel(SysDevice& Device);                    // SCSI vendor + model ("name" for MMC)
std::string ParentVendorModel(SysDevice& Device, RunState& Run);   // the same of the parent
std::string InputName(SysDevice& Device, RunState& Run);           // "name", the maker named once
// A name from the kernel's HID or input layer, the maker named once; empty for the kernel's placeholder
// of a device without strings ("HID 046d:c077").
std::string KernelDeviceName(std::string_view Name);
std::string OwnName(SysDevice& Device, RunState& Run); // "name"

} // namespace winapi::rules
