// Which Linux devices belong to each setup class, decided from sysfs alone (no udev database needed).
#include "Rules.h"

#include "Sysfs.h"

#include <cstring>

namespace winapi::rules {

namespace {

using sysfs::IsNumbered;

// Input event codes (linux/input-event-codes.h): letter keys, buttons and axes.
constexpr unsigned LetterKeys[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25,  // Q W E R T Y U I O P
                                   30, 31, 32, 33, 34, 35, 36, 37, 38,      // A S D F G H J K L
                                   44, 45, 46, 47, 48, 49, 50};             // Z X C V B N M
constexpr unsigned BTN_LEFT = 0x110;
constexpr unsigned BTN_TOOL_FINGER = 0x145;
constexpr unsigned BTN_TOUCH = 0x14a;
constexpr unsigned REL_X = 0x00;
constexpr unsigned REL_Y = 0x01;
constexpr unsigned ABS_X = 0x00;
constexpr unsigned INPUT_PROP_DIRECT = 0x01;

constexpr unsigned long CdromMajor = 11;
constexpr unsigned long FloppyMajor = 2;
constexpr unsigned long ScsiTypeMediumChanger = 8;

std::string Path(udev_device* Device)
{
    return udev::Syspath(Device);
}

bool PciClassIs(udev_device* Device, unsigned long Value, unsigned Shift)
{
    unsigned long Class = 0;
    return PciClass(Device, Class) && (Class >> Shift) == Value;
}

bool IsKeyboard(udev_device* Device)
{
    if (udev::Subsystem(Device) != "input" || !IsNumbered(udev::Sysname(Device), "input"))
        return false;
    const std::string Keys = sysfs::Text(Path(Device), "capabilities/key");
    for (unsigned Key : LetterKeys)
        if (!sysfs::BitmapHas(Keys, Key))
            return false;
    return true;
}

bool IsMouse(udev_device* Device)
{
    if (udev::Subsystem(Device) != "input" || !IsNumbered(udev::Sysname(Device), "input"))
        return false;
    const std::string Dir = Path(Device);
    const std::string Keys = sysfs::Text(Dir, "capabilities/key");
    const std::string Rel = sysfs::Text(Dir, "capabilities/rel");
    if (sysfs::BitmapHas(Rel, REL_X) && sysfs::BitmapHas(Rel, REL_Y) && sysfs::BitmapHas(Keys, BTN_LEFT))
        return true;
    // A touchpad: absolute axes and finger contact, but not drawn on directly (that is a touch screen).
    const std::string Abs = sysfs::Text(Dir, "capabilities/abs");
    const std::string Props = sysfs::Text(Dir, "properties");
    return sysfs::BitmapHas(Abs, ABS_X) &&
           (sysfs::BitmapHas(Keys, BTN_TOOL_FINGER) || sysfs::BitmapHas(Keys, BTN_TOUCH)) &&
           !sysfs::BitmapHas(Props, INPUT_PROP_DIRECT);
}

bool BlockMajor(udev_device* Device, unsigned long& Major)
{
    const std::string Dev = sysfs::Text(Path(Device), "dev");
    const std::size_t Colon = Dev.find(':');
    if (Colon == std::string::npos || Colon == 0)
        return false;
    unsigned long Value = 0;
    for (std::size_t I = 0; I < Colon; ++I) {
        if (Dev[I] < '0' || Dev[I] > '9')
            return false;
        Value = Value * 10 + static_cast<unsigned long>(Dev[I] - '0');
    }
    Major = Value;
    return true;
}

bool IsDisk(udev_device* Device)
{
    if (udev::Subsystem(Device) != "block" || udev::Devtype(Device) != "disk" || IsVirtual(Device))
        return false;
    unsigned long Major = 0;
    if (BlockMajor(Device, Major) && (Major == CdromMajor || Major == FloppyMajor))
        return false;
    unsigned long long Size = 0;
    return sysfs::Decimal(Path(Device), "size", Size) && Size > 0;
}

bool IsVolume(udev_device* Device, const ScanState& State)
{
    if (udev::Subsystem(Device) != "block")
        return false;
    const std::string Type = udev::Devtype(Device);
    if (Type == "partition")
        return !IsVirtual(Device);
    if (Type != "disk")
        return false;
    if (IsNumbered(udev::Sysname(Device), "dm-"))
        return true;
    // A file system straight on a whole disk, with no partition table.
    return IsDisk(Device) && State.MountedDevices.count(sysfs::Text(Path(Device), "dev")) != 0;
}

bool IsBlockOfMajor(udev_device* Device, unsigned long Wanted)
{
    unsigned long Major = 0;
    return udev::Subsystem(Device) == "block" && udev::Devtype(Device) == "disk" && BlockMajor(Device, Major) &&
           Major == Wanted;
}

bool IsSystem(udev_device* Device)
{
    const std::string Subsystem = udev::Subsystem(Device);
    if (Subsystem == "pci") {
        unsigned long Class = 0;
        if (!PciClass(Device, Class))
            return false;
        // CardBus bridges (0x0607) are PCMCIA adapters, not system devices.
        return ((Class >> 16) == 0x06 && (Class >> 8) != 0x0607) || (Class >> 16) == 0x08 || (Class >> 8) == 0x0C05;
    }
    if (Subsystem != "acpi")
        return false;
    static const char* const Ids[] = {"PNP0A03", "PNP0A08", "PNP0B00", "PNP0C0C", "PNP0C0D", "PNP0C0E", "PNP0103"};
    const std::string Name = udev::Sysname(Device);  // "PNP0C0C:00"
    for (const char* Id : Ids)
        if (Name.size() > std::strlen(Id) && Name.compare(0, std::strlen(Id), Id) == 0 && Name[std::strlen(Id)] == ':')
            return true;
    return false;
}

bool IsPort(udev_device* Device)
{
    const std::string Name = udev::Sysname(Device);
    if (udev::Subsystem(Device) == "parport")
        return IsNumbered(Name, "parport");
    if (udev::Subsystem(Device) != "tty" || udev_device_get_parent(Device) == nullptr)
        return false;
    if (IsNumbered(Name, "ttyUSB") || IsNumbered(Name, "ttyACM"))
        return true;
    // 8250 ports with type 0 are placeholders for hardware that is not there.
    unsigned long long Type = 0;
    return IsNumbered(Name, "ttyS") && sysfs::Decimal(Path(Device), "type", Type) && Type != 0;
}

bool IsBattery(udev_device* Device)
{
    const std::string Dir = Path(Device);
    const std::string Type = sysfs::Text(Dir, "type");
    // Scope "Device": the battery of a mouse or a headset, not a power source of the machine.
    return (Type == "Battery" || Type == "UPS") && sysfs::Text(Dir, "scope") != "Device";
}

bool HasPciAncestor(udev_device* Device)
{
    for (udev_device* Up = udev_device_get_parent(Device); Up != nullptr; Up = udev_device_get_parent(Up))
        if (udev::Subsystem(Up) == "pci")
            return true;
    return false;
}

// The kernel names a bound driver both in the "driver" link and as DRIVER in the uevent file.
bool HasDriver(udev_device* Device)
{
    // libudev may re-read the device between two calls, freeing strings it gave out: use each at once.
    if (udev_device_get_driver(Device) != nullptr)
        return true;
    const char* Property = udev_device_get_property_value(Device, "DRIVER");
    return Property != nullptr && *Property != '\0';
}

bool IsUnknown(udev_device* Device)
{
    // Only devices that want a driver to work: platform devices without one are common and harmless, and
    // PCI bridges work without one (Linux binds none to host and ISA bridges).
    const std::string Subsystem = udev::Subsystem(Device);
    unsigned long Class = 0;
    const bool Candidate = (Subsystem == "pci" && PciClass(Device, Class) && (Class >> 16) != 0x06) ||
                           (Subsystem == "usb" && udev::Devtype(Device) == "usb_interface");
    return Candidate && !sysfs::Text(Path(Device), "modalias").empty() && !HasDriver(Device);
}

}  // namespace

bool IsVirtual(udev_device* Device)
{
    return Path(Device).find("/devices/virtual/") != std::string::npos;
}

bool PciClass(udev_device* Device, unsigned long& Class)
{
    return udev::Subsystem(Device) == "pci" && sysfs::Hex(Path(Device), "class", Class);
}

bool IsUsbDevice(udev_device* Device)
{
    return udev::Subsystem(Device) == "usb" && udev::Devtype(Device) == "usb_device";
}

bool IsUsbInterface(udev_device* Device, unsigned long Class, long SubClass)
{
    if (udev::Subsystem(Device) != "usb" || udev::Devtype(Device) != "usb_interface")
        return false;
    const std::string Dir = Path(Device);
    unsigned long Value = 0;
    if (!sysfs::Hex(Dir, "bInterfaceClass", Value) || Value != Class)
        return false;
    return SubClass < 0 || (sysfs::Hex(Dir, "bInterfaceSubClass", Value) && Value == static_cast<unsigned long>(SubClass));
}

std::vector<const char*> Subsystems(DeviceRule Rule)
{
    using R = DeviceRule;
    switch (Rule) {
    case R::Usb: return {"pci", "usb"};
    case R::Net: return {"net"};
    case R::DiskDrive: case R::Volume: case R::CdRom: case R::Floppy: return {"block"};
    case R::TapeDrive: return {"scsi_tape"};
    case R::MediumChanger: return {"scsi"};
    case R::ScsiAdapter: case R::Hdc: case R::Display: case R::Ieee1394: return {"pci"};
    case R::Monitor: return {"drm"};
    case R::Keyboard: case R::Mouse: return {"input"};
    case R::Hid: return {"hid"};
    case R::Ports: return {"tty", "parport"};
    case R::Modem: return {"wwan", "usb"};
    case R::Printer: case R::Image: case R::SmartCardReader: return {"usb"};
    case R::Processor: return {"cpu"};
    case R::System: return {"pci", "acpi"};
    case R::Media: case R::AudioEndpoint: return {"sound"};
    case R::Battery: return {"power_supply"};
    case R::Bluetooth: return {"bluetooth"};
    case R::Camera: return {"video4linux"};
    case R::Sensor: return {"iio"};
    case R::SecurityDevices: return {"tpm"};
    case R::Mtd: return {"mtd"};
    case R::Infrared: return {"rc"};
    case R::Pcmcia: return {"pci", "pcmcia_socket"};
    case R::Unknown: return {"pci", "usb"};
    case R::Computer: case R::None: break;
    }
    return {};
}

bool IsMember(DeviceRule Rule, udev_device* Device, const ScanState& State)
{
    using R = DeviceRule;
    const std::string Name = udev::Sysname(Device);
    switch (Rule) {
    case R::Usb: return PciClassIs(Device, 0x0C03, 8) || IsUsbDevice(Device);
    case R::Net: return udev_device_get_parent(Device) != nullptr && !IsVirtual(Device);
    case R::DiskDrive: return IsDisk(Device);
    case R::Volume: return IsVolume(Device, State);
    case R::CdRom: return IsBlockOfMajor(Device, CdromMajor);
    case R::Floppy: return IsBlockOfMajor(Device, FloppyMajor);
    case R::TapeDrive: return IsNumbered(Name, "st");
    case R::MediumChanger: {
        unsigned long long Type = 0;
        return udev::Devtype(Device) == "scsi_device" && sysfs::Decimal(Path(Device), "type", Type) &&
               Type == ScsiTypeMediumChanger;
    }
    case R::ScsiAdapter: {
        unsigned long Class = 0;
        return PciClass(Device, Class) && (Class >> 16) == 0x01 && (Class >> 8) != 0x0101 && (Class >> 8) != 0x0106;
    }
    case R::Hdc: return PciClassIs(Device, 0x0101, 8) || PciClassIs(Device, 0x0106, 8);
    case R::Display: return PciClassIs(Device, 0x03, 16);
    case R::Monitor:
        // Connectors are named after their card ("card0-HDMI-A-1"); the card itself has no status.
        return Name.find('-') != std::string::npos && sysfs::Text(Path(Device), "status") == "connected";
    case R::Keyboard: return IsKeyboard(Device);
    case R::Mouse: return IsMouse(Device);
    case R::Hid: return true;
    case R::Ports: return IsPort(Device);
    case R::Modem: return (udev::Subsystem(Device) == "wwan" && IsNumbered(Name, "wwan")) || IsUsbInterface(Device, 0x02, 0x02);
    case R::Printer: return IsUsbInterface(Device, 0x07);
    case R::Image: return IsUsbInterface(Device, 0x06);
    case R::SmartCardReader: return IsUsbInterface(Device, 0x0B);
    case R::Processor: return IsNumbered(Name, "cpu");
    case R::System: return IsSystem(Device);
    case R::Media: return IsNumbered(Name, "card");
    case R::AudioEndpoint: {
        // pcmC0D0p (playback) and pcmC0D0c (capture)
        if (Name.size() < 6 || Name.compare(0, 4, "pcmC") != 0)
            return false;
        const char Last = Name.back();
        return Last == 'p' || Last == 'c';
    }
    case R::Battery: return IsBattery(Device);
    case R::Bluetooth: return IsNumbered(Name, "hci");
    case R::Camera: {
        // One entry per camera: a capture device exposes further nodes (metadata) with higher indexes.
        unsigned long long Index = 1;
        return IsNumbered(Name, "video") && sysfs::Decimal(Path(Device), "index", Index) && Index == 0;
    }
    case R::Sensor: return IsNumbered(Name, "iio:device");
    case R::SecurityDevices: return IsNumbered(Name, "tpm");
    case R::Mtd: return IsNumbered(Name, "mtd");
    case R::Infrared: return IsNumbered(Name, "rc");
    case R::Ieee1394: return PciClassIs(Device, 0x0C00, 8);
    case R::Pcmcia:
        return PciClassIs(Device, 0x0607, 8) || (IsNumbered(Name, "pcmcia_socket") && !HasPciAncestor(Device));
    case R::Unknown: return IsUnknown(Device);
    case R::Computer: case R::None: break;
    }
    return false;
}

std::map<unsigned long, std::string> ParseCpuModels(const std::string& CpuInfo)
{
    std::map<unsigned long, std::string> Models;
    bool HaveProcessor = false;
    unsigned long Processor = 0;
    std::size_t Pos = 0;
    while (Pos < CpuInfo.size()) {
        std::size_t End = CpuInfo.find('\n', Pos);
        if (End == std::string::npos)
            End = CpuInfo.size();
        const std::string Line = CpuInfo.substr(Pos, End - Pos);
        Pos = End + 1;
        const std::size_t Colon = Line.find(':');
        if (Colon == std::string::npos) {
            HaveProcessor = false;  // a blank line ends one processor's block
            continue;
        }
        const std::string Key = sysfs::Trim(Line.substr(0, Colon));
        const std::string Value = sysfs::Trim(Line.substr(Colon + 1));
        if (Key == "processor") {
            HaveProcessor = !Value.empty() && Value.find_first_not_of("0123456789") == std::string::npos &&
                            Value.size() < 10;
            if (HaveProcessor)
                Processor = std::stoul(Value);
        } else if (Key == "model name" && HaveProcessor && !Value.empty()) {
            Models[Processor] = Value;
        }
    }
    return Models;
}

std::set<std::string> ParseMountedDevices(const std::string& MountInfo)
{
    // "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw": the third field.
    std::set<std::string> Devices;
    std::size_t Pos = 0;
    while (Pos < MountInfo.size()) {
        std::size_t End = MountInfo.find('\n', Pos);
        if (End == std::string::npos)
            End = MountInfo.size();
        const std::string Line = MountInfo.substr(Pos, End - Pos);
        Pos = End + 1;
        const std::size_t First = Line.find(' ');
        const std::size_t Second = First == std::string::npos ? First : Line.find(' ', First + 1);
        const std::size_t Third = Second == std::string::npos ? Second : Line.find(' ', Second + 1);
        if (Third != std::string::npos)
            Devices.insert(Line.substr(Second + 1, Third - Second - 1));
    }
    return Devices;
}

}  // namespace winapi::rules
