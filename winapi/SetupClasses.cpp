// The table of device setup classes: their published names and GUIDs, and what they hold on Linux.
#include "SetupClasses.h"

#include "Parse.h"
#include "UsbBus.h"

#include <cstring>

namespace winapi {

namespace {

using namespace rules;

// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", as the table below spells them.
GUID G(const std::string& Text)
{
    unsigned char Bytes[16] = {};
    std::size_t N = 0;
    for (std::size_t I = 0; I + 1 < Text.size() && N < 16; ++I) {
        if (Text[I] == '-')
            continue;
        Bytes[N++] = static_cast<unsigned char>(parse::HexDigit(Text[I]) * 16 + parse::HexDigit(Text[I + 1]));
        ++I;
    }
    GUID Guid{};
    Guid.Data1 =
        (std::uint32_t{Bytes[0]} << 24) | (std::uint32_t{Bytes[1]} << 16) | (std::uint32_t{Bytes[2]} << 8) | Bytes[3];
    Guid.Data2 = static_cast<std::uint16_t>((Bytes[4] << 8) | Bytes[5]);
    Guid.Data3 = static_cast<std::uint16_t>((Bytes[6] << 8) | Bytes[7]);
    std::memcpy(Guid.Data4, Bytes + 8, 8);
    return Guid;
}

// Most of the classes from Windows 95 on share one suffix.
std::string Std(const char* First)
{
    return std::string(First) + "-E325-11CE-BFC1-08002BE10318";
}

// A class known by name and GUID that nothing on Linux belongs to.
SetupClass Empty(const char* Name, const std::string& Guid, const char* Generic = "")
{
    return {Name, G(Guid), {}, nullptr, {}, Generic};
}

// The Computer class: the machine itself, its one entry the firmware's own record of it (DMI), else the
// ACPI root, else a device tree; without any of them still a machine, under a key of its own.
const char* const BareMachineKey = "machine";
const char* const DeviceTreeKey = "/sys/firmware/devicetree/base";

bool ListMachine(std::vector<std::string>& Keys)
{
    Keys.clear();
    for (const auto& [Subsystem, Name] : {std::pair{"dmi", "id"}, std::pair{"acpi", "LNXSYSTM:00"}}) {
        std::string Key = sysfs::FindDevice(Subsystem, Name);
        if (!Key.empty() && SysDevice(Key).Present()) {
            Keys.push_back(std::move(Key));
            return true;
        }
    }
    Keys.push_back(sysfs::ReadText(DeviceTreeKey, "model").empty() ? BareMachineKey : DeviceTreeKey);
    return true;
}

// The maker and model DMI gives, else the device tree's model; the ACPI root has no name.
DWORD DescribeMachine(const std::string& Key, RunState&, std::string& Text)
{
    Text.clear();
    if (Key == BareMachineKey)
        return ERROR_SUCCESS;
    SysDevice Device(Key);
    if (Device.Subsystem() == "dmi")
        Text = parse::JoinMakerAndModel(Device.ReadText("sys_vendor"), Device.ReadText("product_name"));
    else if (Key == DeviceTreeKey)
        Text = Device.ReadText("model");
    return Device.WasRead() || Device.Present() ? ERROR_SUCCESS : ERROR_NO_SUCH_DEVINST;
}

std::vector<SetupClass> MakeTable()
{
    // Name, GUID, subsystems scanned, member test, name sources in order, generic text, and which
    // entries of the usb bus are worth testing (devices or interfaces) where only one kind can belong.
    std::vector<SetupClass> Table = {
        {"USB",
         G("36FC9E60-C465-11CF-8056-444553540000"),
         {},
         nullptr,
         {},
         "USB Device",
         nullptr,
         usb::ListDevices,
         usb::Describe},
        {"Net", G(Std("4D36E972")), {"net"}, IsNetAdapter, {NearestBusName}, "Network adapter"},
        {"DiskDrive",
         G(Std("4D36E967")),
         {"block"},
         IsDisk,
         {AtaFullModel, ParentVendorModel, NearestBusName},
         "Disk drive"},
        {"Volume", G("71A27CDD-812A-11D0-BEC7-08002BE2092F"), {"block"}, IsVolume, {}, "Generic volume"},
        {"CDROM", G(Std("4D36E965")), {"block"}, IsCdRom, {ParentVendorModel}, "CD-ROM Drive"},
        {"FloppyDisk", G(Std("4D36E980")), {"block"}, IsFloppy, {}, "Floppy disk drive"},
        {"TapeDrive",
         G("6D807884-7D21-11CF-801C-08002BE10318"),
         {"scsi_tape"},
         IsTape,
         {ParentVendorModel},
         "Tape drive"},
        {"MediumChanger",
         G("CE5939AE-EBDE-11D0-B181-0000F8753EC4"),
         {"scsi"},
         IsMediumChanger,
         {VendorModel},
         "Medium changer"},
        {"SCSIAdapter", G(Std("4D36E97B")), {"pci"}, IsScsiAdapter, {PciModel}, "SCSI controller"},
        {"HDC", G(Std("4D36E96A")), {"pci"}, IsDiskController, {PciModel}, "Standard SATA AHCI Controller"},
        {"Display", G(Std("4D36E968")), {"pci"}, IsDisplayAdapter, {PciModel}, "Display adapter"},
        {"Monitor", G(Std("4D36E96E")), {"drm"}, IsConnectedMonitor, {EdidName}, "Generic PnP Monitor"},
        {"Keyboard", G(Std("4D36E96B")), {"input"}, IsKeyboard, {InputName, NearestUsbName}, "HID Keyboard Device"},
        {"Mouse", G(Std("4D36E96F")), {"input"}, IsMouse, {InputName, NearestUsbName}, "HID-compliant mouse"},
        {"HIDClass",
         G("745A17A0-74D3-11D0-B6FE-00A0C90F57DA"),
         {"hid"},
         IsAny,
         {HidName, NearestUsbName},
         "HID-compliant device"},
        {"Ports", G(Std("4D36E978")), {"tty", "parport"}, IsPort, {PortName, NearestBusName}, "Serial port"},
        {"Modem", G(Std("4D36E96D")), {"wwan", "usb"}, IsModem, {OwnOrNearestBusName}, "Modem", NoUsbDevice},
        {"Printer", G(Std("4D36E979")), {"usb"}, IsPrinter, {OwnOrNearestBusName}, "Printer", NoUsbDevice},
        {"Processor",
         G("50127DC3-0F36-415E-A6CC-4CB3BE910B65"),
         {"cpu"},
         IsProcessor,
         {CpuInfoModel, DeviceTreeCompatible},
         "Processor"},
        {"System",
         G(Std("4D36E97D")),
         {"pci", "acpi"},
         IsSystemDevice,
         {PciModel, PciSubclassName, AcpiName},
         "System device"},
        {"Computer", G(Std("4D36E966")), {}, nullptr, {}, "ACPI x64-based PC", nullptr, ListMachine, DescribeMachine},
        {"Media", G(Std("4D36E96C")), {"sound"}, IsSoundCard, {NearestBusName}, "High Definition Audio Device"},
        {"AudioEndpoint",
         G("C166523C-FE0C-4A94-A586-F1A80CFBBF3E"),
         {"sound"},
         IsPcm,
         {EndpointName},
         "Audio endpoint"},
        {"Battery", G("72631E54-78A4-11D0-BCF7-00AA00B7B32A"), {"power_supply"}, IsBattery, {ModelName}, "Battery"},
        {"Bluetooth",
         G("E0CBF06C-CD8B-4647-BB8A-263B43F0F974"),
         {"bluetooth"},
         IsBluetoothAdapter,
         {OwnOrNearestBusName},
         "Bluetooth adapter"},
        {"Camera", G("CA3E7AB9-B4C3-4AE6-8251-579EF933890F"), {"video4linux"}, IsCamera, {OwnName}, "Camera"},
        {"Image",
         G("6BDD1FC6-810F-11D0-BEC7-08002BE2092F"),
         {"usb"},
         IsStillImage,
         {OwnOrNearestBusName},
         "Imaging device",
         NoUsbDevice},
        {"WPD",
         G("EEC5AD98-8080-425F-922A-DABF3DE3F69A"),
         {"usb"},
         IsPortableDevice,
         {UsbDeviceName},
         "Portable device",
         NoUsbInterface},
        {"SmartCardReader",
         G("50DD5230-BA8A-11D1-BF5D-0000F805F530"),
         {"usb"},
         IsSmartCardReader,
         {OwnOrNearestBusName},
         "Smart card reader",
         NoUsbDevice},
        {"Sensor", G("5175D334-C371-4806-B3BA-71FD53C9258D"), {"iio"}, IsSensor, {OwnName}, "Sensor"},
        {"SecurityDevices",
         G("D94EE5D8-D189-4994-83D2-F68D7D41B0E6"),
         {"tpm"},
         IsTpm,
         {TpmName},
         "Trusted Platform Module"},
        {"MTD", G(Std("4D36E970")), {"mtd"}, IsMtd, {OwnName}, "Memory technology device"},
        {"Infrared", G("6BDD1FC5-810F-11D0-BEC7-08002BE2092F"), {"rc"}, IsRemoteControl, {}, "Infrared device"},
        {"1394",
         G("6BDD1FC1-810F-11D0-BEC7-08002BE2092F"),
         {"pci"},
         IsFirewireController,
         {PciModel},
         "1394 OHCI Compliant Host Controller"},
        {"PCMCIA",
         G(Std("4D36E977")),
         {"pci", "pcmcia_socket"},
         IsPcmciaAdapter,
         {PciModel, NonPciBusName},
         "PCMCIA adapter"},
        {"Unknown",
         G(Std("4D36E97E")),
         {"pci", "usb"},
         IsWithoutDriver,
         {PciModel, UsbDeviceName},
         "Unknown device",
         NoUsbDevice},

        Empty("USBDevice", "88BAE032-5A81-49F0-BC3D-A4FF138216D6"),
        Empty("Multifunction", Std("4D36E971")),
        Empty("FDC", Std("4D36E969")),
        Empty("Biometric", "53D29EF7-377C-4D14-864B-EB3A85769359"),
        Empty("Firmware", "F2E7DD72-6468-4E36-B6F1-6488F42C1B52"),
        Empty("SoftwareDevice", "62F9C741-B25A-46CE-B54C-9BCCCE08B6F2"),
        Empty("Extension", "E2F84CE7-8EFA-411C-AA69-97454CA4CB57"),
        Empty("SoftwareComponent", "5C4C3332-344D-483C-8739-259E934C9CC8"),
        Empty("GPS", "6BDD1FC3-810F-11D0-BEC7-08002BE2092F"),
        Empty("MultiportSerial", "50906CB8-BA12-11D1-BF5D-0000F805F530"),
        Empty("Dot4", "48721B56-6795-11D2-B1A8-0080C72E74A2"),
        Empty("Dot4Print", "49CE6AC8-6F86-11D2-B1E5-0080C72E74A2"),
        Empty("61883", "7EBEFBC0-3200-11D2-B4C2-00A0C9697D07"),
        Empty("AVC", "C06FF265-AE09-48F0-812C-16753D7CBA83"),
        Empty("SBP2", "D48179BE-EC20-11D1-B6B8-00C04FA372A7"),
        Empty("NetClient", Std("4D36E973")),
        Empty("NetService", Std("4D36E974")),
        Empty("NetTrans", Std("4D36E975")),
        Empty("SecurityAccelerator", "268C95A1-EDFE-11D3-95C3-0010DC4050A5"),
        Empty("PNPPrinters", "4658EE7E-F050-11D1-B6BD-00C04FA372A7"),
        Empty("WCEUSBS", "25DBCE51-6C8F-4A72-8A6D-B54C2B4FC835"),
        Empty("SideShow", "997B5D8D-C442-4F2E-BAF3-9C8E671E9E21"),
        Empty("AudioProcessingObject", "5989FCE8-9CD0-467D-8A6A-5419E31529D4"),
    };
    return Table;
}

} // namespace

const std::vector<SetupClass>& SetupClasses()
{
    static const std::vector<SetupClass> Table = MakeTable();
    return Table;
}

const SetupClass* FindSetupClass(const GUID& Guid)
{
    for (const SetupClass& Class : SetupClasses())
        if (SameGuid(Class.Guid, Guid))
            return &Class;
    return nullptr;
}

bool SameGuid(const GUID& A, const GUID& B)
{
    return A.Data1 == B.Data1 && A.Data2 == B.Data2 && A.Data3 == B.Data3 && std::memcmp(A.Data4, B.Data4, 8) == 0;
}

} // namespace winapi
