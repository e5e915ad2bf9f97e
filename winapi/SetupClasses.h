// The device setup classes known on Linux: name, GUID, which devices belong and their generic description.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace winapi {

// Which Linux devices make up a class; None: known by name and GUID, never with devices here.
enum class DeviceRule {
    None,
    Usb, Net, DiskDrive, Volume, CdRom, Floppy, TapeDrive, MediumChanger, ScsiAdapter, Hdc,
    Display, Monitor, Keyboard, Mouse, Hid, Ports, Modem, Printer, Processor, System, Computer,
    Media, AudioEndpoint, Battery, Bluetooth, Camera, Image, SmartCardReader, Sensor,
    SecurityDevices, Mtd, Infrared, Ieee1394, Pcmcia, Unknown,
};

struct SetupClass {
    std::string Name;
    GUID Guid;
    DeviceRule Rule;
    std::string Generic;  // the description when nothing more specific is known; empty for classes without devices
};

const std::vector<SetupClass>& SetupClasses();

// The class with this GUID, or nullptr.
const SetupClass* FindSetupClass(const GUID& Guid);

bool SameGuid(const GUID& A, const GUID& B);

}  // namespace winapi
