// The tests and names several classes share: what a device is by its bus, and how it or its nearest bus
// ancestor is named.
#include "SharedRules.h"

#include "Parse.h"
#include "Sysfs.h"
#include "UsbBus.h"

namespace winapi::rules {

namespace {

using parse::IsNumbered;

// An SDIO function: the hwdb's model of its IDs, else its maker with the function's number as lspci
// names a device it does not know ("Broadcom Corp. Device 4345").
std::string SdioName(SysDevice& Device, RunState& Run)
{
    const std::string Modalias = Device.ReadText("modalias");
    const std::string& Model = Run.Hwdb(Modalias, "ID_MODEL_FROM_DATABASE");
    if (!Model.empty())
        return Model;
    const std::string& Vendor = Run.Hwdb(Modalias, "ID_VENDOR_FROM_DATABASE");
    std::string Id = Device.ReadText("device");
    if (Id.size() > 2 && Id[0] == '0' && (Id[1] == 'x' || Id[1] == 'X'))
        Id.erase(0, 2);
    return Vendor.empty() || Id.empty() ? Vendor : Vendor + " Device " + Id;
}

// The name of a PCI, USB or SDIO device itself: a USB device's product string, else the hwdb model.
std::string BusDeviceName(SysDevice& Device, RunState& Run)
{
    const std::string_view Subsystem = Device.Subsystem();
    if (Subsystem == "pci")
        return PciModel(Device, Run);
    if (Subsystem == "sdio")
        return SdioName(Device, Run);
    return UsbDeviceName(Device, Run);
}

// The nearest PCI, USB or SDIO device above this one, and no further: beyond it lies the controller,
// whose name would be wrong for the device.
std::optional<SysDevice> NearestBus(const SysDevice& Device)
{
    for (std::optional<SysDevice> Up = Device.Parent(); Up; Up = Up->Parent())
        if (const std::string_view Subsystem = Up->Subsystem();
            Subsystem == "pci" || Subsystem == "usb" || Subsystem == "sdio")
            return Up;
    return std::nullopt;
}

} // namespace

bool IsUsbDevice(SysDevice& Device)
{
    return Device.Subsystem() == "usb" && Device.Devtype() == "usb_device";
}

bool IsUsbInterface(SysDevice& Device, unsigned long Class, long SubClass)
{
    if (Device.Subsystem() != "usb" || Device.Devtype() != "usb_interface")
        return false;
    unsigned long Value = 0;
    if (!Device.ReadHex("bInterfaceClass", Value) || Value != Class)
        return false;
    return SubClass < 0 ||
           (Device.ReadHex("bInterfaceSubClass", Value) && Value == static_cast<unsigned long>(SubClass));
}

bool PciClass(SysDevice& Device, unsigned long& Class)
{
    return Device.Subsystem() == "pci" && Device.ReadHex("class", Class);
}

bool PciClassIs(SysDevice& Device, unsigned long Value, unsigned Shift)
{
    unsigned long Class = 0;
    return PciClass(Device, Class) && (Class >> Shift) == Value;
}

bool BlockMajor(SysDevice& Device, unsigned long& Major)
{
    const std::string_view Dev = Device.Dev(); // "8:16"
    const std::string_view Digits = Dev.substr(0, Dev.find(':'));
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

bool IsInputDevice(SysDevice& Device)
{
    return Device.Subsystem() == "input" && IsNumbered(Device.Name(), "input");
}

std::string Capabilities(SysDevice& Device, const char* Attribute, const char* UeventKey)
{
    std::string Bitmap = Device.ReadText(Attribute);
    if (Bitmap.empty())
        Bitmap = Device.Uevent(UeventKey);
    return Bitmap;
}

std::string PciModel(SysDevice& Device, RunState& Run)
{
    if (Device.Subsystem() != "pci")
        return {};
    return Run.Hwdb(Device.ReadText("modalias"), "ID_MODEL_FROM_DATABASE");
}

std::string UsbDeviceName(SysDevice& Device, RunState& Run)
{
    if (Device.Subsystem() != "usb")
        return {};
    if (Device.Devtype() == "usb_interface") {
        std::optional<SysDevice> Up = Device.Parent();
        return Up && IsUsbDevice(*Up) ? UsbDeviceName(*Up, Run) : std::string();
    }
    std::string Name;
    if (IsUsbDevice(Device))
        usb::DeviceName(Device, Run, Name);
    return Name;
}

std::string NearestBusName(SysDevice& Device, RunState& Run)
{
    std::optional<SysDevice> Bus = NearestBus(Device);
    return Bus ? BusDeviceName(*Bus, Run) : std::string();
}

std::string NearestUsbName(SysDevice& Device, RunState& Run)
{
    // A keyboard behind an I2C or SPI controller on PCI must not be named after that controller.
    std::optional<SysDevice> Bus = NearestBus(Device);
    return Bus && Bus->Subsystem() == "usb" ? UsbDeviceName(*Bus, Run) : std::string();
}

std::string OwnOrNearestBusName(SysDevice& Device, RunState& Run)
{
    return Device.Subsystem() == "usb" ? UsbDeviceName(Device, Run) : NearestBusName(Device, Run);
}

// SCSI and ATA devices: vendor and model, space-padded in sysfs. Libata reports every disk's vendor as
// "ATA", which names no one.
std::string ScsiVendorModel(SysDevice& Device)
{
    const std::string Model = Device.ReadText("model");
    if (Model.empty())
        return Device.ReadText("name"); // MMC cards
    const std::string Vendor = Device.ReadText("vendor");
    return parse::JoinMakerAndModel(Vendor == "ATA" ? std::string() : Vendor, Model);
}

std::string ParentVendorModel(SysDevice& Device, RunState&)
{
    std::optional<SysDevice> Up = Device.Parent();
    return Up ? ScsiVendorModel(*Up) : std::string();
}

std::string KernelDeviceName(std::string_view Name)
{
    const std::string Trimmed = parse::Trim(Name);
    if (parse::IsPlaceholderHidName(Trimmed))
        return {};
    return parse::WithoutRepeatedMaker(Trimmed);
}

std::string InputName(SysDevice& Device, RunState&)
{
    std::string Name = Device.ReadText("name");
    if (Name.empty())
        Name = Device.Uevent("NAME");
    return KernelDeviceName(Name);
}

std::string OwnName(SysDevice& Device, RunState&)
{
    return Device.ReadText("name");
}

std::string DeviceTreeName(SysDevice& Device)
{
    const std::string Compatible = Device.ReadText("of_node/compatible");
    return Compatible.empty() ? std::string() : parse::CompatibleName(Compatible);
}

std::string DriverName(SysDevice& Device)
{
    return std::string(sysfs::LastComponent(Device.Link("driver")));
}

std::string NearestBusOrParentName(SysDevice& Device, RunState& Run)
{
    std::string Name = NearestBusName(Device, Run);
    if (!Name.empty())
        return Name;
    std::optional<SysDevice> Up = Device.Parent();
    if (!Up)
        return {};
    Name = DeviceTreeName(*Up);
    return Name.empty() ? DriverName(*Up) : Name;
}

} // namespace winapi::rules
