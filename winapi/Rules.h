// The pieces the class table is made of: what a run reads once, the member tests and the name sources.
#pragma once

#include "Device.h"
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

private:
    SysfsCatalogFiles FFiles;
    HwdbQuery FHwdb;
    std::optional<std::set<std::string>> FMounted;
    std::optional<std::map<unsigned long, std::string>> FCpuModels;
    std::map<std::string, std::unordered_map<std::string, std::string>, std::less<>> FHwdbAnswers; // by property, key
    std::unordered_map<std::uint32_t, std::string> FUsbModels;
};

// Whether a device of a scanned subsystem belongs to the class.
using MemberTest = bool (*)(SysDevice& Device, RunState& Run);
// One way of naming a member; empty when it has nothing to say about this device.
using NameSource = std::string (*)(SysDevice& Device, RunState& Run);

// The name Windows gives an ACPI system device, by its instance name ("PNP0C0C:00"); nullptr for the
// ACPI devices that are not system devices.
const char* AcpiSystemDeviceName(const std::string& Instance);

// A USB device itself, not one of its interfaces.
bool IsUsbDevice(SysDevice& Device);
// The key the hwdb knows a USB device by (parse::UsbHwdbKey); empty without its IDs.
std::string UsbLookupKey(SysDevice& Device);

// Listing filters: what can be a member by its type alone, on the usb bus, where the name tells it.
bool NoUsbInterface(const char* Devtype); // USB devices, not their interfaces
bool NoUsbDevice(const char* Devtype);    // interfaces, not the devices

// Member tests.
bool IsPortableDevice(SysDevice& Device, RunState& Run); // a usb_device the hwdb marks as a player or camera
bool IsNetAdapter(SysDevice& Device, RunState& Run);
bool IsDisk(SysDevice& Device, RunState& Run);
bool IsVolume(SysDevice& Device, RunState& Run);
bool IsCdRom(SysDevice& Device, RunState& Run);
bool IsFloppy(SysDevice& Device, RunState& Run);
bool IsTape(SysDevice& Device, RunState& Run);
bool IsMediumChanger(SysDevice& Device, RunState& Run);
bool IsScsiAdapter(SysDevice& Device, RunState& Run);
bool IsDiskController(SysDevice& Device, RunState& Run);
bool IsDisplayAdapter(SysDevice& Device, RunState& Run);
bool IsConnectedMonitor(SysDevice& Device, RunState& Run);
bool IsKeyboard(SysDevice& Device, RunState& Run);
bool IsMouse(SysDevice& Device, RunState& Run);
bool IsAny(SysDevice& Device, RunState& Run);
bool IsPort(SysDevice& Device, RunState& Run);
bool IsModem(SysDevice& Device, RunState& Run);
bool IsPrinter(SysDevice& Device, RunState& Run);
bool IsStillImage(SysDevice& Device, RunState& Run);
bool IsSmartCardReader(SysDevice& Device, RunState& Run);
bool IsProcessor(SysDevice& Device, RunState& Run);
bool IsSystemDevice(SysDevice& Device, RunState& Run);
bool IsSoundCard(SysDevice& Device, RunState& Run);
bool IsPcm(SysDevice& Device, RunState& Run);
bool IsBattery(SysDevice& Device, RunState& Run);
bool IsBluetoothAdapter(SysDevice& Device, RunState& Run);
bool IsCamera(SysDevice& Device, RunState& Run);
bool IsSensor(SysDevice& Device, RunState& Run);
bool IsTpm(SysDevice& Device, RunState& Run);
bool IsMtd(SysDevice& Device, RunState& Run);
bool IsRemoteControl(SysDevice& Device, RunState& Run);
bool IsFirewireController(SysDevice& Device, RunState& Run);
bool IsPcmciaAdapter(SysDevice& Device, RunState& Run);
bool IsWithoutDriver(SysDevice& Device, RunState& Run);

// Name sources.
std::string PciModel(SysDevice& Device, RunState& Run);            // hwdb model of a PCI device's modalias
std::string PciSubclassName(SysDevice& Device, RunState& Run);     // hwdb name of its class ("Host bridge")
std::string UsbDeviceName(SysDevice& Device, RunState& Run);       // product string, else hwdb of its IDs
std::string NearestBusName(SysDevice& Device, RunState& Run);      // of the nearest PCI or USB ancestor
std::string NearestUsbName(SysDevice& Device, RunState& Run);      // the same, when that ancestor is USB
std::string OwnOrNearestBusName(SysDevice& Device, RunState& Run); // a USB device's, else its ancestor's
std::string NonPciBusName(SysDevice& Device, RunState& Run);       // the nearest bus name, unless it is PCI
std::string AtaFullModel(SysDevice& Device, RunState& Run);        // a disk's full ATA model from VPD
std::string ParentVendorModel(SysDevice& Device, RunState& Run);   // SCSI vendor + model of the parent
std::string VendorModel(SysDevice& Device, RunState& Run);         // SCSI vendor + model of the device
std::string EdidName(SysDevice& Device, RunState& Run);
std::string InputName(SysDevice& Device, RunState& Run); // "name", the maker named once
std::string HidName(SysDevice& Device, RunState& Run);   // HID_NAME, the maker named once
std::string OwnName(SysDevice& Device, RunState& Run);   // "name"
std::string ModelName(SysDevice& Device, RunState& Run); // "model_name"
std::string PortName(SysDevice& Device, RunState& Run);  // COMn, LPTn
std::string CpuInfoModel(SysDevice& Device, RunState& Run);
std::string DeviceTreeCompatible(SysDevice& Device, RunState& Run);
std::string AcpiName(SysDevice& Device, RunState& Run);
std::string EndpointName(SysDevice& Device, RunState& Run);
std::string TpmName(SysDevice& Device, RunState& Run);

} // namespace winapi::rules
