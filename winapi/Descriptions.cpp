// How devices are named: their own strings in sysfs, else the hwdb names for them or their bus ancestor.
#include "Rules.h"

#include "Parse.h"
#include "UsbBus.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace winapi::rules {

namespace {

using parse::IsNumbered;

const char* const HwdbModel = "ID_MODEL_FROM_DATABASE";

// The name of a PCI or USB device itself: a USB device's product string, else the hwdb model.
std::string BusDeviceName(SysDevice& Device, RunState& Run)
{
    if (Device.Subsystem() == "pci")
        return PciModel(Device, Run);
    return UsbDeviceName(Device, Run);
}

// The nearest PCI or USB device above this one, and no further: beyond it lies the controller, whose
// name would be wrong for the device.
std::optional<SysDevice> NearestBus(const SysDevice& Device)
{
    for (std::optional<SysDevice> Up = Device.Parent(); Up; Up = Up->Parent())
        if (Up->Subsystem() == "pci" || Up->Subsystem() == "usb")
            return Up;
    return std::nullopt;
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

// ttyS0 is COM1, parport0 is LPT1.
std::string NumberedName(std::string_view Name, const char* Prefix, const char* Label)
{
    unsigned long long Number = 0;
    if (!IsNumbered(Name, Prefix) || Name.size() - std::strlen(Prefix) > 9 ||
        !parse::Decimal(Name.substr(std::strlen(Prefix)), Number))
        return {};
    return Label + std::to_string(Number + 1) + ")";
}

// A name from the kernel's HID or input layer: the maker named once, and the kernel's placeholder for a
// device without strings ("HID 046d:c077") counted as no name, so that the next source names it.
std::string KernelDeviceName(std::string_view Name)
{
    const std::string Trimmed = parse::Trim(Name);
    if (parse::IsPlaceholderHidName(Trimmed))
        return {};
    return parse::WithoutRepeatedMaker(Trimmed);
}

struct AcpiSystemDevice {
    const char* Id;
    const char* Name;
};

// The names Windows gives these ACPI devices; the hwdb only knows ACPI vendors.
const AcpiSystemDevice AcpiSystemDevices[] = {
    {"PNP0A03", "PCI Bus"},
    {"PNP0A08", "PCI Express Root Complex"},
    {"PNP0B00", "System CMOS/real time clock"},
    {"PNP0C0C", "ACPI Power Button"},
    {"PNP0C0D", "ACPI Lid"},
    {"PNP0C0E", "ACPI Sleep Button"},
    {"PNP0103", "High precision event timer"},
};

} // namespace

// A USB device has no modalias of its own; the hwdb knows it by its IDs.
std::string UsbLookupKey(SysDevice& Device)
{
    unsigned long Vendor = 0;
    unsigned long Product = 0;
    if (parse::UsbProductIds(Device.Uevent("PRODUCT"), Vendor, Product) ||
        (Device.ReadHex("idVendor", Vendor) && Device.ReadHex("idProduct", Product) && Vendor <= 0xFFFF &&
         Product <= 0xFFFF))
        return parse::UsbHwdbKey(static_cast<std::uint32_t>(Vendor << 16 | Product));
    return {};
}

const char* AcpiSystemDeviceName(const std::string& Instance)
{
    for (const AcpiSystemDevice& Entry : AcpiSystemDevices) {
        const std::size_t Length = std::strlen(Entry.Id);
        if (Instance.size() > Length && Instance.compare(0, Length, Entry.Id) == 0 && Instance[Length] == ':')
            return Entry.Name;
    }
    return nullptr;
}

std::string PciModel(SysDevice& Device, RunState& Run)
{
    if (Device.Subsystem() != "pci")
        return {};
    return Run.Hwdb(Device.ReadText("modalias"), HwdbModel);
}

std::string PciSubclassName(SysDevice& Device, RunState& Run)
{
    if (Device.Subsystem() != "pci")
        return {};
    return Run.Hwdb(Device.ReadText("modalias"), "ID_PCI_SUBCLASS_FROM_DATABASE");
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
        usb::DeviceName(Device.Path(), Run, Name);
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

std::string NonPciBusName(SysDevice& Device, RunState& Run)
{
    return Device.Subsystem() == "pci" ? std::string() : NearestBusName(Device, Run);
}

std::string AtaFullModel(SysDevice& Device, RunState&)
{
    // libata's SCSI model is the first 16 characters of the ATA model ("Samsung SSD 840" of "Samsung SSD
    // 840 PRO Series"); the whole of it stands in two VPD pages that anyone may read. A page's model is
    // taken only where it extends the one sysfs shows, so a page that says something else is not believed.
    std::optional<SysDevice> Scsi = Device.Parent();
    if (!Scsi || Scsi->ReadText("vendor") != "ATA")
        return {};
    const std::string Short = Scsi->ReadText("model");
    for (const std::string& Full : {parse::VpdT10AtaModel(Scsi->ReadBinary("vpd_pg83")),
                                    parse::VpdAtaIdentifyModel(Scsi->ReadBinary("vpd_pg89"))})
        if (!Full.empty() && Full.compare(0, Short.size(), Short) == 0)
            return Full;
    return {};
}

std::string ParentVendorModel(SysDevice& Device, RunState&)
{
    std::optional<SysDevice> Up = Device.Parent();
    return Up ? ScsiVendorModel(*Up) : std::string();
}

std::string VendorModel(SysDevice& Device, RunState&)
{
    return ScsiVendorModel(Device);
}

std::string EdidName(SysDevice& Device, RunState&)
{
    return parse::EdidMonitorName(Device.ReadBinary("edid"));
}

std::string InputName(SysDevice& Device, RunState&)
{
    std::string Name = Device.ReadText("name");
    if (Name.empty())
        Name = Device.Uevent("NAME");
    return KernelDeviceName(Name);
}

// HID_NAME is the kernel's own uevent variable (not one a udev rule adds), so it is there without udevd.
std::string HidName(SysDevice& Device, RunState&)
{
    return KernelDeviceName(Device.Uevent("HID_NAME"));
}

std::string OwnName(SysDevice& Device, RunState&)
{
    return Device.ReadText("name");
}

std::string ModelName(SysDevice& Device, RunState&)
{
    return Device.ReadText("model_name");
}

std::string PortName(SysDevice& Device, RunState&)
{
    if (Device.Subsystem() == "parport")
        return NumberedName(Device.Name(), "parport", "Printer Port (LPT");
    return NumberedName(Device.Name(), "ttyS", "Communications Port (COM");
}

std::string CpuInfoModel(SysDevice& Device, RunState& Run)
{
    const std::string Name(Device.Name());
    unsigned long long Number = 0;
    if (!IsNumbered(Name, "cpu") || Name.size() >= 13 || !parse::Decimal(std::string_view(Name).substr(3), Number))
        return {};
    const auto& Models = Run.CpuModels();
    const auto Found = Models.find(static_cast<unsigned long>(Number));
    return Found != Models.end() ? Found->second : std::string();
}

std::string DeviceTreeCompatible(SysDevice& Device, RunState&)
{
    // Device-tree machines name the core in its node: "arm,cortex-a72".
    return Device.ReadText("of_node/compatible");
}

std::string AcpiName(SysDevice& Device, RunState&)
{
    if (Device.Subsystem() != "acpi")
        return {};
    const char* Name = AcpiSystemDeviceName(std::string(Device.Name()));
    return Name != nullptr ? Name : "";
}

std::string EndpointName(SysDevice& Device, RunState& Run)
{
    std::optional<SysDevice> Card = Device.Parent();
    std::string CardName = Card ? NearestBusName(*Card, Run) : std::string();
    if (CardName.empty())
        CardName = "High Definition Audio Device";
    const bool Capture = Device.Name().back() == 'c';
    return std::string(Capture ? "Microphone (" : "Speakers (") + CardName + ")";
}

std::string TpmName(SysDevice& Device, RunState&)
{
    unsigned long long Major = 0;
    if (!Device.ReadDecimal("tpm_version_major", Major))
        return {};
    if (Major == 1)
        return "Trusted Platform Module 1.2";
    return "Trusted Platform Module " + std::to_string(Major) + ".0";
}

} // namespace winapi::rules
