// Which Linux devices belong to a setup class, decided from sysfs alone (no udev database needed).
#include "Rules.h"

#include "Parse.h"

#include <cstring>

namespace winapi::rules {

namespace {

using parse::BitmapHas;
using parse::IsNumbered;

// Input event codes (linux/input-event-codes.h): letter keys, buttons and axes.
constexpr unsigned LetterKeys[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, // Q W E R T Y U I O P
                                   30, 31, 32, 33, 34, 35, 36, 37, 38,     // A S D F G H J K L
                                   44, 45, 46, 47, 48, 49, 50};            // Z X C V B N M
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

bool PciClass(SysDevice& Device, unsigned long& Class)
{
    return Device.Subsystem() == "pci" && Device.ReadHex("class", Class);
}

bool PciClassIs(SysDevice& Device, unsigned long Value, unsigned Shift)
{
    unsigned long Class = 0;
    return PciClass(Device, Class) && (Class >> Shift) == Value;
}

bool IsInputDevice(SysDevice& Device)
{
    return Device.Subsystem() == "input" && IsNumbered(Device.Name(), "input");
}

// An input device's capability bitmap: capabilities/<name> in sysfs, else the same bitmap the kernel
// always writes to the device's uevent (EV=, KEY=, REL=, ABS=; PROP= for the properties).
std::string Capabilities(SysDevice& Device, const char* Attribute, const char* UeventKey)
{
    std::string Bitmap = Device.ReadText(Attribute);
    if (Bitmap.empty())
        Bitmap = Device.Uevent(UeventKey);
    return Bitmap;
}

bool BlockMajor(SysDevice& Device, unsigned long& Major)
{
    const std::string Dev = Device.ReadText("dev"); // "8:16"
    const std::string_view Digits = std::string_view(Dev).substr(0, Dev.find(':'));
    unsigned long long Value = 0;
    if (Digits.size() == Dev.size() || Digits.find_first_not_of("0123456789") != std::string_view::npos ||
        !parse::Decimal(Digits, Value))
        return false;
    Major = static_cast<unsigned long>(Value);
    return true;
}

bool IsBlockOfMajor(SysDevice& Device, unsigned long Wanted)
{
    unsigned long Major = 0;
    return Device.Subsystem() == "block" && Device.Devtype() == "disk" && BlockMajor(Device, Major) && Major == Wanted;
}

bool IsUsbInterface(SysDevice& Device, unsigned long Class, long SubClass = -1)
{
    if (Device.Subsystem() != "usb" || Device.Devtype() != "usb_interface")
        return false;
    unsigned long Value = 0;
    if (!Device.ReadHex("bInterfaceClass", Value) || Value != Class)
        return false;
    return SubClass < 0 ||
           (Device.ReadHex("bInterfaceSubClass", Value) && Value == static_cast<unsigned long>(SubClass));
}

bool HasPciAncestor(const SysDevice& Device)
{
    for (std::optional<SysDevice> Up = Device.Parent(); Up; Up = Up->Parent())
        if (Up->Subsystem() == "pci")
            return true;
    return false;
}

} // namespace

bool IsUsbDevice(SysDevice& Device)
{
    return Device.Subsystem() == "usb" && Device.Devtype() == "usb_device";
}

bool NoUsbInterface(const char* Devtype)
{
    return Devtype == nullptr || std::strcmp(Devtype, "usb_interface") != 0;
}

bool NoUsbDevice(const char* Devtype)
{
    return Devtype == nullptr || std::strcmp(Devtype, "usb_device") != 0;
}

// Media players (MTP) and cameras for PTP, as the hwdb files of the desktop's MTP and camera
// libraries mark them under the device's IDs: no running udev is needed to ask. A device the hwdb
// does not mark is none, and without those files the class is empty.
bool IsPortableDevice(SysDevice& Device, RunState& Run)
{
    if (!IsUsbDevice(Device))
        return false;
    const std::string Key = UsbLookupKey(Device);
    for (const char* Mark : {"ID_MEDIA_PLAYER", "ID_GPHOTO2"}) {
        const std::string Value = Run.Hwdb(Key, Mark);
        if (!Value.empty() && Value != "0")
            return true;
    }
    return false;
}

// The cheap test first: a path under /devices/virtual/ says it all, where the parent costs a walk.
bool IsNetAdapter(SysDevice& Device, RunState&)
{
    return !Device.IsVirtual() && Device.Parent().has_value();
}

bool IsDisk(SysDevice& Device, RunState&)
{
    if (Device.Subsystem() != "block" || Device.Devtype() != "disk" || Device.IsVirtual())
        return false;
    unsigned long Major = 0;
    if (BlockMajor(Device, Major) && (Major == CdromMajor || Major == FloppyMajor))
        return false;
    unsigned long long Size = 0;
    return Device.ReadDecimal("size", Size) && Size > 0;
}

bool IsVolume(SysDevice& Device, RunState& Run)
{
    if (Device.Subsystem() != "block")
        return false;
    const std::string_view Type = Device.Devtype();
    if (Type == "partition")
        return !Device.IsVirtual();
    if (Type != "disk")
        return false;
    if (IsNumbered(Device.Name(), "dm-"))
        return true;
    // A file system straight on a whole disk, with no partition table.
    return IsDisk(Device, Run) && Run.MountedDevices().count(Device.ReadText("dev")) != 0;
}

bool IsCdRom(SysDevice& Device, RunState&)
{
    return IsBlockOfMajor(Device, CdromMajor);
}

bool IsFloppy(SysDevice& Device, RunState&)
{
    return IsBlockOfMajor(Device, FloppyMajor);
}

bool IsTape(SysDevice& Device, RunState&)
{
    return IsNumbered(Device.Name(), "st");
}

bool IsMediumChanger(SysDevice& Device, RunState&)
{
    unsigned long long Type = 0;
    return Device.Devtype() == "scsi_device" && Device.ReadDecimal("type", Type) && Type == ScsiTypeMediumChanger;
}

bool IsScsiAdapter(SysDevice& Device, RunState&)
{
    unsigned long Class = 0;
    return PciClass(Device, Class) && (Class >> 16) == 0x01 && (Class >> 8) != 0x0101 && (Class >> 8) != 0x0106;
}

bool IsDiskController(SysDevice& Device, RunState&)
{
    return PciClassIs(Device, 0x0101, 8) || PciClassIs(Device, 0x0106, 8);
}

bool IsDisplayAdapter(SysDevice& Device, RunState&)
{
    return PciClassIs(Device, 0x03, 16);
}

bool IsConnectedMonitor(SysDevice& Device, RunState&)
{
    // Connectors are named after their card ("card0-HDMI-A-1"); the card itself has no status.
    return Device.Name().find('-') != std::string::npos && Device.ReadText("status") == "connected";
}

bool IsKeyboard(SysDevice& Device, RunState&)
{
    if (!IsInputDevice(Device))
        return false;
    const std::string Keys = Capabilities(Device, "capabilities/key", "KEY");
    for (unsigned Key : LetterKeys)
        if (!BitmapHas(Keys, Key))
            return false;
    return true;
}

bool IsMouse(SysDevice& Device, RunState&)
{
    if (!IsInputDevice(Device))
        return false;
    const std::string Keys = Capabilities(Device, "capabilities/key", "KEY");
    const std::string Rel = Capabilities(Device, "capabilities/rel", "REL");
    if (BitmapHas(Rel, REL_X) && BitmapHas(Rel, REL_Y) && BitmapHas(Keys, BTN_LEFT))
        return true;
    // A touchpad: absolute axes and finger contact, but not drawn on directly (that is a touch screen).
    const std::string Abs = Capabilities(Device, "capabilities/abs", "ABS");
    const std::string Props = Capabilities(Device, "properties", "PROP");
    return BitmapHas(Abs, ABS_X) && (BitmapHas(Keys, BTN_TOOL_FINGER) || BitmapHas(Keys, BTN_TOUCH)) &&
           !BitmapHas(Props, INPUT_PROP_DIRECT);
}

bool IsAny(SysDevice&, RunState&)
{
    return true;
}

bool IsPort(SysDevice& Device, RunState&)
{
    const std::string Name(Device.Name());
    if (Device.Subsystem() == "parport")
        return IsNumbered(Name, "parport");
    if (Device.Subsystem() != "tty" || !Device.Parent())
        return false;
    if (IsNumbered(Name, "ttyUSB") || IsNumbered(Name, "ttyACM"))
        return true;
    // 8250 ports with type 0 are placeholders for hardware that is not there.
    unsigned long long Type = 0;
    return IsNumbered(Name, "ttyS") && Device.ReadDecimal("type", Type) && Type != 0;
}

bool IsModem(SysDevice& Device, RunState&)
{
    return (Device.Subsystem() == "wwan" && IsNumbered(Device.Name(), "wwan")) || IsUsbInterface(Device, 0x02, 0x02);
}

bool IsPrinter(SysDevice& Device, RunState&)
{
    return IsUsbInterface(Device, 0x07);
}

bool IsStillImage(SysDevice& Device, RunState&)
{
    return IsUsbInterface(Device, 0x06);
}

bool IsSmartCardReader(SysDevice& Device, RunState&)
{
    return IsUsbInterface(Device, 0x0B);
}

bool IsProcessor(SysDevice& Device, RunState&)
{
    return IsNumbered(Device.Name(), "cpu");
}

bool IsSystemDevice(SysDevice& Device, RunState&)
{
    const std::string_view Subsystem = Device.Subsystem();
    if (Subsystem == "pci") {
        unsigned long Class = 0;
        if (!PciClass(Device, Class))
            return false;
        // CardBus bridges (0x0607) are PCMCIA adapters, not system devices.
        return ((Class >> 16) == 0x06 && (Class >> 8) != 0x0607) || (Class >> 16) == 0x08 || (Class >> 8) == 0x0C05;
    }
    return Subsystem == "acpi" && AcpiSystemDeviceName(std::string(Device.Name())) != nullptr;
}

bool IsSoundCard(SysDevice& Device, RunState&)
{
    return IsNumbered(Device.Name(), "card");
}

bool IsPcm(SysDevice& Device, RunState&)
{
    // pcmC0D0p (playback) and pcmC0D0c (capture)
    const std::string Name(Device.Name());
    if (Name.size() < 6 || Name.compare(0, 4, "pcmC") != 0)
        return false;
    return Name.back() == 'p' || Name.back() == 'c';
}

bool IsBattery(SysDevice& Device, RunState&)
{
    const std::string Type = Device.ReadText("type");
    // Scope "Device": the battery of a mouse or a headset, not a power source of the machine.
    return (Type == "Battery" || Type == "UPS") && Device.ReadText("scope") != "Device";
}

bool IsBluetoothAdapter(SysDevice& Device, RunState&)
{
    return IsNumbered(Device.Name(), "hci");
}

bool IsCamera(SysDevice& Device, RunState&)
{
    // One entry per camera: a capture device exposes further nodes (metadata) with higher indexes.
    unsigned long long Index = 1;
    return IsNumbered(Device.Name(), "video") && Device.ReadDecimal("index", Index) && Index == 0;
}

bool IsSensor(SysDevice& Device, RunState&)
{
    return IsNumbered(Device.Name(), "iio:device");
}

bool IsTpm(SysDevice& Device, RunState&)
{
    return IsNumbered(Device.Name(), "tpm");
}

bool IsMtd(SysDevice& Device, RunState&)
{
    return IsNumbered(Device.Name(), "mtd");
}

bool IsRemoteControl(SysDevice& Device, RunState&)
{
    return IsNumbered(Device.Name(), "rc");
}

bool IsFirewireController(SysDevice& Device, RunState&)
{
    return PciClassIs(Device, 0x0C00, 8);
}

bool IsPcmciaAdapter(SysDevice& Device, RunState&)
{
    return PciClassIs(Device, 0x0607, 8) || (IsNumbered(Device.Name(), "pcmcia_socket") && !HasPciAncestor(Device));
}

bool IsWithoutDriver(SysDevice& Device, RunState&)
{
    // Only devices that want a driver to work: platform devices without one are common and harmless, and
    // PCI bridges work without one (Linux binds none to host and ISA bridges).
    const std::string_view Subsystem = Device.Subsystem();
    unsigned long Class = 0;
    const bool Candidate = (Subsystem == "pci" && PciClass(Device, Class) && (Class >> 16) != 0x06) ||
                           (Subsystem == "usb" && Device.Devtype() == "usb_interface");
    return Candidate && !Device.ReadText("modalias").empty() && !Device.HasDriver();
}

} // namespace winapi::rules
