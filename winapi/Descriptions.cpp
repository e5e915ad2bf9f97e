// How each device is described: its own strings in sysfs, else the hwdb names for it or its bus ancestor.
#include "Rules.h"

#include "Sysfs.h"

#include <cstdio>
#include <cstring>

namespace winapi::rules {

namespace {

std::string Path(udev_device* Device)
{
    return udev::Syspath(Device);
}

std::string PciModel(udev_device* Device)
{
    return udev::HwdbValue(sysfs::Text(Path(Device), "modalias"), "ID_MODEL_FROM_DATABASE");
}

// A USB device has no modalias of its own; the hwdb knows it by "usb:v<VID>p<PID>", in upper case.
std::string UsbLookupKey(udev_device* Device)
{
    const std::string Dir = Path(Device);
    unsigned long Vendor = 0;
    unsigned long Product = 0;
    if (!sysfs::Hex(Dir, "idVendor", Vendor) || !sysfs::Hex(Dir, "idProduct", Product) || Vendor > 0xFFFF ||
        Product > 0xFFFF)
        return {};
    char Key[32];
    std::snprintf(Key, sizeof Key, "usb:v%04lXp%04lX", Vendor, Product);
    return Key;
}

// The name of a PCI or USB device itself: a USB device's product string, else the hwdb model.
std::string BusDeviceName(udev_device* Device)
{
    if (udev::Subsystem(Device) == "pci")
        return PciModel(Device);
    if (udev::Devtype(Device) == "usb_interface")
        Device = udev_device_get_parent(Device);
    if (Device == nullptr || !IsUsbDevice(Device))
        return {};
    const std::string Product = sysfs::Text(Path(Device), "product");
    if (!Product.empty())
        return Product;
    return udev::HwdbValue(UsbLookupKey(Device), "ID_MODEL_FROM_DATABASE");
}

// The nearest PCI or USB device above this one, and no further: beyond it lies the controller, whose
// name would be wrong for the device.
std::string NearestBusName(udev_device* Device)
{
    for (udev_device* Up = udev_device_get_parent(Device); Up != nullptr; Up = udev_device_get_parent(Up)) {
        const std::string Subsystem = udev::Subsystem(Up);
        if (Subsystem == "pci" || Subsystem == "usb")
            return BusDeviceName(Up);
    }
    return {};
}

// SCSI and ATA devices: vendor and model, space-padded in sysfs. Libata reports every disk's vendor as
// "ATA", which names no one.
std::string VendorModel(udev_device* Device)
{
    if (Device == nullptr)
        return {};
    const std::string Dir = Path(Device);
    const std::string Model = sysfs::Text(Dir, "model");
    if (Model.empty())
        return sysfs::Text(Dir, "name");  // MMC cards
    const std::string Vendor = sysfs::Text(Dir, "vendor");
    if (Vendor.empty() || Vendor == "ATA" || Model.compare(0, Vendor.size(), Vendor) == 0)
        return Model;
    return Vendor + " " + Model;
}

std::string UsbDescription(udev_device* Device)
{
    if (udev::Subsystem(Device) == "pci") {
        const std::string Model = PciModel(Device);
        return Model.empty() ? "USB Host Controller" : Model;
    }
    const std::string Dir = Path(Device);
    if (sysfs::IsNumbered(udev::Sysname(Device), "usb"))
        return "USB Root Hub";
    const std::string Name = BusDeviceName(Device);
    if (!Name.empty())
        return Name;
    unsigned long Value = 0;
    if (sysfs::Hex(Dir, "bDeviceClass", Value) && Value == 0x09)
        return "Generic USB Hub";
    unsigned long long Interfaces = 0;
    if (sysfs::Decimal(Dir, "bNumInterfaces", Interfaces) && Interfaces > 1)
        return "USB Composite Device";
    return {};
}

// ttyS0 is COM1, parport0 is LPT1.
std::string NumberedName(udev_device* Device, const char* Prefix, const char* Label)
{
    const std::string Name = udev::Sysname(Device);
    if (!sysfs::IsNumbered(Name, Prefix) || Name.size() - std::strlen(Prefix) > 9)
        return {};
    const unsigned long Number = std::stoul(Name.substr(std::strlen(Prefix)));
    return Label + std::to_string(Number + 1) + ")";
}

std::string PortDescription(udev_device* Device)
{
    if (udev::Subsystem(Device) == "parport")
        return NumberedName(Device, "parport", "Printer Port (LPT");
    const std::string Com = NumberedName(Device, "ttyS", "Communications Port (COM");
    return Com.empty() ? NearestBusName(Device) : Com;
}

std::string ProcessorDescription(udev_device* Device, const DescribeState& State)
{
    const std::string Name = udev::Sysname(Device);
    if (sysfs::IsNumbered(Name, "cpu") && State.CpuModels != nullptr && Name.size() < 13) {
        const auto Found = State.CpuModels->find(std::stoul(Name.substr(3)));
        if (Found != State.CpuModels->end())
            return Found->second;
    }
    // Device-tree machines name the core in its node: "arm,cortex-a72".
    return sysfs::Text(Path(Device), "of_node/compatible");
}

struct AcpiName {
    const char* Id;
    const char* Name;
};

std::string SystemDescription(udev_device* Device)
{
    if (udev::Subsystem(Device) == "pci") {
        const std::string Model = PciModel(Device);
        if (!Model.empty())
            return Model;
        return udev::HwdbValue(sysfs::Text(Path(Device), "modalias"), "ID_PCI_SUBCLASS_FROM_DATABASE");
    }
    // The names Windows gives these ACPI devices; the hwdb only knows ACPI vendors.
    static const AcpiName Names[] = {
        {"PNP0A03", "PCI Bus"},
        {"PNP0A08", "PCI Express Root Complex"},
        {"PNP0B00", "System CMOS/real time clock"},
        {"PNP0C0C", "ACPI Power Button"},
        {"PNP0C0D", "ACPI Lid"},
        {"PNP0C0E", "ACPI Sleep Button"},
        {"PNP0103", "High precision event timer"},
    };
    const std::string Name = udev::Sysname(Device);
    for (const AcpiName& Entry : Names)
        if (Name.compare(0, std::strlen(Entry.Id), Entry.Id) == 0)
            return Entry.Name;
    return {};
}

std::string MediaDescription(udev_device* Device)
{
    return NearestBusName(Device);
}

std::string EndpointDescription(udev_device* Device)
{
    udev_device* Card = udev_device_get_parent(Device);
    std::string CardName = Card != nullptr ? MediaDescription(Card) : std::string();
    if (CardName.empty())
        CardName = "High Definition Audio Device";
    const bool Capture = udev::Sysname(Device).back() == 'c';
    return std::string(Capture ? "Microphone (" : "Speakers (") + CardName + ")";
}

std::string TpmDescription(udev_device* Device)
{
    unsigned long long Major = 0;
    if (!sysfs::Decimal(Path(Device), "tpm_version_major", Major))
        return {};
    if (Major == 1)
        return "Trusted Platform Module 1.2";
    return "Trusted Platform Module " + std::to_string(Major) + ".0";
}

// HID_NAME is the kernel's own uevent variable (not one a udev rule adds), so it is there without udevd.
std::string HidName(udev_device* Device)
{
    const char* Name = udev_device_get_property_value(Device, "HID_NAME");
    return Name != nullptr ? sysfs::Trim(Name) : std::string();
}

}  // namespace

std::string EdidMonitorName(const std::string& Edid)
{
    static const unsigned char Header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    if (Edid.size() < 128 || std::memcmp(Edid.data(), Header, sizeof Header) != 0)
        return {};
    // Four 18-byte descriptors from byte 54; a display descriptor starts 00 00 00 <tag> 00.
    for (std::size_t Offset = 54; Offset + 18 <= 126; Offset += 18) {
        const auto* D = reinterpret_cast<const unsigned char*>(Edid.data() + Offset);
        if (D[0] != 0 || D[1] != 0 || D[2] != 0 || D[3] != 0xFC)
            continue;
        std::string Name;
        for (std::size_t I = 5; I < 18 && D[I] != 0x0A; ++I)
            Name += (D[I] >= 0x20 && D[I] < 0x7F) ? static_cast<char>(D[I]) : ' ';
        return sysfs::Trim(Name);
    }
    return {};
}

std::string Describe(DeviceRule Rule, udev_device* Device, const DescribeState& State)
{
    using R = DeviceRule;
    const std::string Dir = Path(Device);
    switch (Rule) {
    case R::Usb: return UsbDescription(Device);
    case R::Net: return NearestBusName(Device);
    case R::DiskDrive: {
        const std::string Own = VendorModel(udev_device_get_parent(Device));
        return Own.empty() ? NearestBusName(Device) : Own;
    }
    case R::CdRom: case R::TapeDrive: return VendorModel(udev_device_get_parent(Device));
    case R::MediumChanger: return VendorModel(Device);
    case R::ScsiAdapter: case R::Hdc: case R::Display: case R::Ieee1394: return PciModel(Device);
    case R::Pcmcia: return udev::Subsystem(Device) == "pci" ? PciModel(Device) : NearestBusName(Device);
    case R::Monitor: return EdidMonitorName(sysfs::Binary(Dir, "edid"));
    case R::Keyboard: case R::Mouse: case R::Camera: case R::Sensor: case R::Mtd: return sysfs::Text(Dir, "name");
    case R::Hid: return HidName(Device);
    case R::Ports: return PortDescription(Device);
    case R::Modem: case R::Printer: case R::Image: case R::SmartCardReader: case R::Bluetooth:
        return udev::Subsystem(Device) == "usb" ? BusDeviceName(Device) : NearestBusName(Device);
    case R::Processor: return ProcessorDescription(Device, State);
    case R::System: return SystemDescription(Device);
    case R::Media: return MediaDescription(Device);
    case R::AudioEndpoint: return EndpointDescription(Device);
    case R::Battery: return sysfs::Text(Dir, "model_name");
    case R::SecurityDevices: return TpmDescription(Device);
    case R::Unknown: return udev::Subsystem(Device) == "pci" ? PciModel(Device) : BusDeviceName(Device);
    case R::Volume: case R::Floppy: case R::Infrared: case R::Computer: case R::None: break;
    }
    return {};
}

}  // namespace winapi::rules
