// The table of device setup classes: their published names and GUIDs, and what they hold on Linux. Each
// class's row stands in the table at the end; what only that row uses stands above it, under the
// class's name, in the table's order. Adding a class is a section here and its row.
#include "ClassTable.h"

#include "Parse.h"
#include "Sysfs.h"
#include "UsbBus.h"

#include <cstring>

namespace winapi {

namespace {

// The subsystem scan, how most rows find their devices: the devices of the row's subsystems that its
// name and test take.
bool IsMember(const SetupClass& Class, SysDevice& Device, RunState& Run)
{
    return (Class.Numbered == nullptr || parse::IsNumbered(Device.Name(), Class.Numbered)) &&
           (Class.IsMember == nullptr || Class.IsMember(Device, Run));
}

bool ScanSubsystems(const SetupClass& Class, RunState& Run, std::vector<std::string>& Paths)
{
    std::vector<sysfs::ListedDevice> Candidates;
    if (!sysfs::ListDevices(Class.Subsystems, Candidates))
        return false;
    for (sysfs::ListedDevice& Candidate : Candidates) {
        SysDevice Device(std::move(Candidate.Path), Candidate.Subsystem, Candidate.Devtype);
        // The listing has just seen the device; one that leaves before it is described gives the
        // description's error then.
        if (IsMember(Class, Device, Run))
            Paths.push_back(Device.Path());
    }
    return true;
}

DWORD NameScanned(const SetupClass& Class, const std::string& Path, RunState& Run, std::string& Text)
{
    SysDevice Device(Path);
    if (Class.Named != nullptr)
        Text = Class.Named(Device, Run);
    // A file of the device read just now shows it is still there; a name from the hwdb, from its
    // subsystem link or no name at all does not, so then its folder is asked.
    return Device.WasRead() || Device.Present() ? ERROR_SUCCESS : ERROR_NO_SUCH_DEVINST;
}

} // namespace

SetupClass& SetupClass::Scans(std::vector<const char*> Names, rules::MemberTest Test)
{
    Subsystems = std::move(Names);
    IsMember = Test;
    List = ScanSubsystems;
    Describe = NameScanned;
    return *this;
}

SetupClass& SetupClass::ListedBy(ListMembers How)
{
    List = How;
    return *this;
}

SetupClass& SetupClass::NumberedAs(const char* Prefix)
{
    Numbered = Prefix;
    return *this;
}

SetupClass& SetupClass::Names(rules::NameOf How)
{
    Named = How;
    return *this;
}

SetupClass& SetupClass::FindsItself(ListMembers ListDevices, DescribeMember DescribeDevice)
{
    List = ListDevices;
    Describe = DescribeDevice;
    return *this;
}

namespace {

using namespace rules;
using parse::BitmapHas;
using parse::IsNumbered;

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

SetupClass Row(const char* Name, const std::string& Guid, const char* Generic = "")
{
    SetupClass Class;
    Class.Name = Name;
    Class.Guid = G(Guid);
    Class.Generic = Generic;
    return Class;
}

// A class known by name and GUID that nothing on Linux belongs to.
SetupClass Empty(const char* Name, const std::string& Guid)
{
    return Row(Name, Guid);
}

// Net: adapters on a bus, not the kernel's virtual interfaces (lo, bridges, veth, tunnels). A CAN
// interface is no network adapter to Windows, which knows CAN controllers only as its makers' own classes.

constexpr unsigned long long ArphrdCan = 280; // linux/if_arp.h

// The cheap test first: a path under /devices/virtual/ says it all, where the parent costs a walk.
bool IsNetAdapter(SysDevice& Device, RunState&)
{
    unsigned long long Type = 0;
    return !Device.IsVirtual() && Device.Parent().has_value() &&
           !(Device.ReadDecimal("type", Type) && Type == ArphrdCan);
}

// DiskDrive: whole disks with a medium, named by their SCSI or ATA model, else their bus. CD-ROM and
// floppy drives are disks too, and classes of their own: told by their majors. An MTD's block device
// (mtdblockN) is its flash chip's, and an eMMC's boot areas (mmcblkNbootM) are disks below its main
// disk: neither is a drive.

constexpr unsigned long CdromMajor = 11;
constexpr unsigned long FloppyMajor = 2;
constexpr unsigned long MtdBlockMajor = 31;

bool IsDisk(SysDevice& Device, RunState&)
{
    if (Device.Subsystem() != "block" || Device.Devtype() != "disk" || Device.IsVirtual())
        return false;
    unsigned long long Size = 0;
    if (!Device.ReadDecimal("size", Size) || Size == 0)
        return false;
    unsigned long Major = 0;
    if (BlockMajor(Device, Major) && (Major == CdromMajor || Major == FloppyMajor || Major == MtdBlockMajor))
        return false;
    // A disk below another disk stands in that disk's folder, which stands in a "block" folder.
    std::string_view Folder = Device.Path();
    for (int Up = 0; Up < 2; ++Up)
        Folder = Folder.substr(0, Folder.rfind('/'));
    return sysfs::LastComponent(Folder) != "block";
}

// The SCSI device above the disk, read once: libata's SCSI model is the first 16 characters of the ATA
// model ("Samsung SSD 840" of "Samsung SSD 840 PRO Series"); the whole of it stands in two VPD pages
// that anyone may read, and a page's model is taken only where it extends the one sysfs shows, so a
// page that says something else is not believed. Else its vendor and model; else the disk's bus.
std::string DiskName(SysDevice& Device, RunState& Run)
{
    if (std::optional<SysDevice> Scsi = Device.Parent()) {
        const std::string Vendor = Scsi->ReadText("vendor");
        const std::string Model = Scsi->ReadText("model");
        if (Vendor == "ATA")
            for (const std::string& Full : {parse::VpdT10AtaModel(Scsi->ReadBinary("vpd_pg83")),
                                            parse::VpdAtaIdentifyModel(Scsi->ReadBinary("vpd_pg89"))})
                if (!Full.empty() && Full.compare(0, Model.size(), Model) == 0)
                    return Full;
        std::string Name = Model.empty() ? Scsi->ReadText("name") // MMC cards
                                         : parse::JoinMakerAndModel(Vendor == "ATA" ? std::string() : Vendor, Model);
        if (!Name.empty())
            return Name;
    }
    return NearestBusName(Device, Run);
}

// Volume: partitions, device-mapper volumes and a file system straight on a whole disk.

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
    // A disk drive mounted with no partition table.
    return IsDisk(Device, Run) && Run.MountedDevices().count(std::string(Device.Dev())) != 0;
}

// CDROM and FloppyDisk: block devices of their majors.

bool IsCdRom(SysDevice& Device, RunState&)
{
    return IsBlockOfMajor(Device, CdromMajor);
}

bool IsFloppy(SysDevice& Device, RunState&)
{
    return IsBlockOfMajor(Device, FloppyMajor);
}

// MediumChanger: SCSI devices of that type.

constexpr unsigned long ScsiTypeMediumChanger = 8;

bool IsMediumChanger(SysDevice& Device, RunState&)
{
    unsigned long long Type = 0;
    return Device.Devtype() == "scsi_device" && Device.ReadDecimal("type", Type) && Type == ScsiTypeMediumChanger;
}

std::string OwnVendorModel(SysDevice& Device, RunState&)
{
    return ScsiVendorModel(Device);
}

// SCSIAdapter, HDC, Display, 1394: PCI devices by their class.

bool IsDiskController(SysDevice& Device, RunState&)
{
    return PciClassIs(Device, 0x0101, 8) || PciClassIs(Device, 0x0106, 8); // IDE, SATA
}

// The storage controllers HDC does not take.
bool IsStorageController(SysDevice& Device, RunState& Run)
{
    return PciClassIs(Device, 0x01, 16) && !IsDiskController(Device, Run);
}

bool IsDisplayAdapter(SysDevice& Device, RunState&)
{
    return PciClassIs(Device, 0x03, 16);
}

// Display adapters that are no PCI devices (a SoC's display controller or GPU) show as the device a DRM
// card hangs on; a render-only card counts too, as a GPU is a display adapter to Windows.
bool ListDisplayAdapters(const SetupClass& Class, RunState& Run, std::vector<std::string>& Paths)
{
    if (!ScanSubsystems(Class, Run, Paths))
        return false;
    std::vector<sysfs::ListedDevice> Cards;
    sysfs::ListDevices({"drm"}, Cards);
    for (const sysfs::ListedDevice& Card : Cards) {
        if (!IsNumbered(sysfs::LastComponent(Card.Path), "card"))
            continue;
        if (std::optional<SysDevice> Up = SysDevice(Card.Path).Parent(); Up && Up->Subsystem() != "pci")
            Paths.push_back(Up->Path());
    }
    std::sort(Paths.begin(), Paths.end(), sysfs::KernelOrder);
    Paths.erase(std::unique(Paths.begin(), Paths.end()), Paths.end());
    return true;
}

// A controller's name: the hwdb's model of a PCI device, else the device tree's compatible, else the
// driver (Display and SDHost).
std::string ControllerName(SysDevice& Device, RunState& Run)
{
    std::string Name = PciModel(Device, Run);
    if (Name.empty())
        Name = DeviceTreeName(Device);
    return Name.empty() ? DriverName(Device) : Name;
}

bool IsFirewireController(SysDevice& Device, RunState&)
{
    return PciClassIs(Device, 0x0C00, 8);
}

// Monitor: connectors with a display on them, named by its EDID.

bool IsConnectedMonitor(SysDevice& Device, RunState&)
{
    // Connectors are named after their card ("card0-HDMI-A-1"); the card itself has no status.
    return Device.Name().find('-') != std::string::npos && Device.ReadText("status") == "connected";
}

std::string EdidName(SysDevice& Device, RunState&)
{
    return parse::EdidMonitorName(Device.ReadBinary("edid"));
}

// Keyboard and Mouse: input devices by their capabilities, named by the kernel, else their USB device.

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

std::string InputOrUsbName(SysDevice& Device, RunState& Run)
{
    std::string Name = InputName(Device, Run);
    return Name.empty() ? NearestUsbName(Device, Run) : Name;
}

// HIDClass: every HID device, named by the kernel (HID_NAME is its own uevent variable, not one a udev
// rule adds, so it is there without udevd), else its USB device.

bool IsAny(SysDevice&, RunState&)
{
    return true;
}

std::string HidName(SysDevice& Device, RunState& Run)
{
    std::string Name = KernelDeviceName(Device.Uevent("HID_NAME"));
    return Name.empty() ? NearestUsbName(Device, Run) : Name;
}

// Ports: serial ports that are there, and parallel ports. ttyS0 is COM1, parport0 is LPT1; the UARTs
// of SoCs keep their own names. A UART that carries a Bluetooth controller is that controller's: with
// the kernel's serdev it has no tty at all, with a line discipline its Bluetooth device hangs below it.

// The UARTs of SoCs, by their drivers' names: PL011, i.MX, LPUART, Samsung, Qualcomm, Tegra, Marvell,
// Renesas, Zynq, Xilinx and STM32.
constexpr const char* SocUarts[] = {"ttyAMA", "ttymxc", "ttyLF", "ttySAC", "ttyMSM", "ttyHS",
                                    "ttyTHS", "ttyMV",  "ttySC", "ttyPS",  "ttyUL",  "ttySTM"};

bool IsSocUart(std::string_view Name)
{
    for (const char* Prefix : SocUarts)
        if (IsNumbered(Name, Prefix))
            return true;
    return false;
}

bool CarriesBluetooth(const SysDevice& Device)
{
    bool Found = false;
    sysfs::ForEachEntry(Device.Path(), [&](const char* Entry) { Found = Found || IsNumbered(Entry, "hci"); });
    return Found;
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
    const bool Uart = IsSocUart(Name) || (IsNumbered(Name, "ttyS") && Device.ReadDecimal("type", Type) && Type != 0);
    return Uart && !CarriesBluetooth(Device);
}

std::string NumberedName(std::string_view Name, const char* Prefix, const char* Label)
{
    unsigned long long Number = 0;
    if (!IsNumbered(Name, Prefix) || Name.size() - std::strlen(Prefix) > 9 ||
        !parse::Decimal(Name.substr(std::strlen(Prefix)), Number))
        return {};
    return Label + std::to_string(Number + 1) + ")";
}

std::string PortName(SysDevice& Device, RunState& Run)
{
    if (IsSocUart(Device.Name()))
        return "Communications Port (" + std::string(Device.Name()) + ")";
    std::string Name = Device.Subsystem() == "parport"
                           ? NumberedName(Device.Name(), "parport", "Printer Port (LPT")
                           : NumberedName(Device.Name(), "ttyS", "Communications Port (COM");
    return Name.empty() ? NearestBusName(Device, Run) : Name;
}

// Modem, Printer, Image, SmartCardReader: USB interfaces of their class, named by their USB device.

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

// Processor: cpuN, named by /proc/cpuinfo: its "model name" (x86), else its core's implementer and part
// (arm64 gives no model name), else the compatible of the CPU's device-tree node.

std::string ProcessorName(SysDevice& Device, RunState& Run)
{
    const std::string Name(Device.Name());
    unsigned long long Number = 0;
    if (IsNumbered(Name, "cpu") && Name.size() < 13 && parse::Decimal(std::string_view(Name).substr(3), Number)) {
        const auto& Models = Run.CpuModels();
        if (const auto Found = Models.find(static_cast<unsigned long>(Number)); Found != Models.end())
            return Found->second;
        const auto& Cores = Run.ArmCores();
        if (const auto Found = Cores.find(static_cast<unsigned long>(Number)); Found != Cores.end()) {
            std::string Core = parse::ArmCoreName(Found->second.Implementer, Found->second.Part);
            if (!Core.empty())
                return Core;
        }
    }
    const std::string Compatible = Device.ReadText("of_node/compatible");
    return Compatible.empty() ? std::string() : parse::CoreCompatibleName(Compatible);
}

// System: PCI bridges and system peripherals, and the ACPI devices Windows counts among them.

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

// By its instance name ("PNP0C0C:00"); nullptr for the ACPI devices that are not system devices.
const char* AcpiSystemDeviceName(std::string_view Instance)
{
    for (const AcpiSystemDevice& Entry : AcpiSystemDevices) {
        const std::size_t Length = std::strlen(Entry.Id);
        if (Instance.size() > Length && Instance.compare(0, Length, Entry.Id) == 0 && Instance[Length] == ':')
            return Entry.Name;
    }
    return nullptr;
}

bool IsPcmciaAdapter(SysDevice& Device, RunState& Run); // PCMCIA, below

// A CardBus bridge is a PCI bridge too: PCMCIA takes it.
bool IsSystemDevice(SysDevice& Device, RunState& Run)
{
    const std::string_view Subsystem = Device.Subsystem();
    if (Subsystem == "pci") {
        unsigned long Class = 0;
        return PciClass(Device, Class) &&
               ((Class >> 16) == 0x06 || (Class >> 16) == 0x08 || (Class >> 8) == 0x0C05) && // bridges, SMBus
               !IsPcmciaAdapter(Device, Run);
    }
    return Subsystem == "acpi" && AcpiSystemDeviceName(Device.Name()) != nullptr;
}

// The hwdb's model, else its name of the PCI subclass ("Host bridge"), else the ACPI device's.
std::string SystemDeviceName(SysDevice& Device, RunState& Run)
{
    if (Device.Subsystem() == "pci") {
        std::string Name = PciModel(Device, Run);
        return Name.empty() ? Run.Hwdb(Device.ReadText("modalias"), "ID_PCI_SUBCLASS_FROM_DATABASE") : Name;
    }
    const char* Name = Device.Subsystem() == "acpi" ? AcpiSystemDeviceName(Device.Name()) : nullptr;
    return Name != nullptr ? Name : "";
}

// Computer: the machine itself, its one entry the firmware's own record of it (DMI), else the ACPI
// root, else a device tree; without any of them still a machine, as the whole of /sys. Without a name
// of its own it is a PC of its architecture, which /proc/cpuinfo shows (an ARM core's implementer and
// part); a PC where the file tells nothing.

const char* const DeviceTreeRoot = "/sys/firmware/devicetree/base";
const char* const WholeMachine = "/sys";

bool ListMachine(const SetupClass&, RunState&, std::vector<std::string>& Paths)
{
    for (const auto& [Subsystem, Name] : {std::pair{"dmi", "id"}, std::pair{"acpi", "LNXSYSTM:00"}}) {
        std::string Path = sysfs::FindDevice(Subsystem, Name);
        if (!Path.empty() && SysDevice(Path).Present()) {
            Paths.push_back(std::move(Path));
            return true;
        }
    }
    Paths.push_back(SysDevice(DeviceTreeRoot).ReadText("model").empty() ? WholeMachine : DeviceTreeRoot);
    return true;
}

std::string MachineKind(RunState& Run, bool Acpi)
{
    if (Run.ArmCores().empty())
        return "ACPI x64-based PC"; // what Windows calls any PC
    return Acpi ? "ACPI ARM-based PC" : "ARM-based PC";
}

// The maker and model DMI gives, else the device tree's model, else the machine's kind.
DWORD DescribeMachine(const SetupClass&, const std::string& Path, RunState& Run, std::string& Text)
{
    if (Path == WholeMachine) {
        Text = MachineKind(Run, false);
        return ERROR_SUCCESS;
    }
    SysDevice Device(Path);
    if (Device.Subsystem() == "dmi")
        Text = parse::JoinMakerAndModel(Device.ReadText("sys_vendor"), Device.ReadText("product_name"));
    else if (Path == DeviceTreeRoot)
        Text = Device.ReadText("model");
    if (!Device.WasRead() && !Device.Present())
        return ERROR_NO_SUCH_DEVINST;
    if (Text.empty())
        Text = MachineKind(Run, Path != DeviceTreeRoot);
    return ERROR_SUCCESS;
}

// AudioEndpoint: PCM devices, pcmC0D0p (playback) and pcmC0D0c (capture), named after their card.

bool IsPcm(SysDevice& Device, RunState&)
{
    const std::string Name(Device.Name());
    if (Name.size() < 6 || Name.compare(0, 4, "pcmC") != 0)
        return false;
    return Name.back() == 'p' || Name.back() == 'c';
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

// Battery: the machine's batteries and UPSes, not a mouse's or a headset's.

bool IsBattery(SysDevice& Device, RunState&)
{
    const std::string Type = Device.ReadText("type");
    return (Type == "Battery" || Type == "UPS") && Device.ReadText("scope") != "Device";
}

std::string ModelName(SysDevice& Device, RunState&)
{
    return Device.ReadText("model_name");
}

// Camera: one entry per camera; a capture device exposes further nodes (metadata) with higher indexes.
// Memory-to-memory nodes (codecs, scalers, ISPs that read from memory) have an index 0 too, and no
// attribute in sysfs tells them from a capture node: a camera is a USB video interface's node, or one
// whose device receives from a sensor through the device tree's graph (an endpoint with a
// remote-endpoint), which no memory-to-memory device has.

constexpr unsigned long UsbVideoClass = 0x0E;

// The phandle an endpoint of the device's device-tree node leads to ("port/endpoint", or
// "ports/port@N/endpoint@M"); 0 when it has none.
std::uint32_t RemoteEndpoint(SysDevice& Device)
{
    std::uint32_t Phandle = 0;
    const auto InPort = [&](const std::string& Port) {
        sysfs::ForEachEntry(Port, [&](const char* Entry) {
            if (Phandle == 0 && std::strncmp(Entry, "endpoint", 8) == 0)
                Phandle = parse::BigEndian32(SysDevice(sysfs::Join(Port, Entry)).ReadBinary("remote-endpoint"));
        });
    };
    const std::string Node = sysfs::Join(Device.Path(), "of_node");
    InPort(sysfs::Join(Node, "port"));
    const std::string Ports = sysfs::Join(Node, "ports");
    sysfs::ForEachEntry(Ports, [&](const char* Entry) {
        if (std::strncmp(Entry, "port", 4) == 0)
            InPort(sysfs::Join(Ports, Entry));
    });
    return Phandle;
}

bool IsCamera(SysDevice& Device, RunState&)
{
    unsigned long long Index = 1;
    if (!IsNumbered(Device.Name(), "video") || !Device.ReadDecimal("index", Index) || Index != 0)
        return false;
    std::optional<SysDevice> Up = Device.Parent();
    return Up && (IsUsbInterface(*Up, UsbVideoClass) || RemoteEndpoint(*Up) != 0);
}

// The device-tree node under Dir whose phandle is Phandle, into Found; false when there is none.
bool FindPhandle(const std::string& Dir, std::uint32_t Phandle, std::string& Found)
{
    bool Done = false;
    sysfs::ForEachEntry(Dir, [&](const char* Entry) {
        if (Done)
            return;
        const std::string Path = sysfs::Join(Dir, Entry);
        if (std::strcmp(Entry, "phandle") == 0) {
            if (parse::BigEndian32(SysDevice(Dir).ReadBinary("phandle")) == Phandle) {
                Found = Dir;
                Done = true;
            }
        } else {
            Done = FindPhandle(Path, Phandle, Found); // a property is no folder: nothing to list
        }
    });
    return Done;
}

// The sensor at the other end of the graph, by its node's compatible ("Sony imx219"); else the node's
// own name, where uvcvideo's placeholder for a camera without strings ("UVC Camera (046d:0825)") gives
// way to its USB device's name.
std::string CameraName(SysDevice& Device, RunState& Run)
{
    if (std::optional<SysDevice> Up = Device.Parent()) {
        std::string Endpoint;
        if (const std::uint32_t Remote = RemoteEndpoint(*Up);
            Remote != 0 && FindPhandle(DeviceTreeRoot, Remote, Endpoint)) {
            // The nearest node above the endpoint with a compatible: the sensor's.
            for (std::string Node = Endpoint; Node.size() > std::strlen(DeviceTreeRoot); Node.resize(Node.rfind('/')))
                if (const std::string Compatible = SysDevice(Node).ReadText("compatible"); !Compatible.empty())
                    return parse::CompatibleName(Compatible);
        }
    }
    std::string Name = Device.ReadText("name");
    if (Name.rfind("UVC Camera (", 0) == 0) {
        std::string Usb = NearestUsbName(Device, Run);
        if (!Usb.empty())
            return Usb;
    }
    return Name;
}

// WPD: media players (MTP) and cameras for PTP, as the hwdb files of the desktop's MTP and camera
// libraries mark them under the device's IDs: no running udev is needed to ask. A device the hwdb does
// not mark is none, and without those files the class is empty.

bool IsPortableDevice(SysDevice& Device, RunState& Run)
{
    unsigned long Vendor = 0;
    unsigned long Product = 0;
    if (!IsUsbDevice(Device) || !usb::DeviceIds(Device, Vendor, Product))
        return false;
    const std::string Key = parse::UsbHwdbKey(static_cast<std::uint32_t>(Vendor << 16 | Product));
    for (const char* Mark : {"ID_MEDIA_PLAYER", "ID_GPHOTO2"}) {
        const std::string Value = Run.Hwdb(Key, Mark);
        if (!Value.empty() && Value != "0")
            return true;
    }
    return false;
}

// SecurityDevices: TPMs, named by their version.

std::string TpmName(SysDevice& Device, RunState&)
{
    unsigned long long Major = 0;
    if (!Device.ReadDecimal("tpm_version_major", Major))
        return {};
    if (Major == 1)
        return "Trusted Platform Module 1.2";
    return "Trusted Platform Module " + std::to_string(Major) + ".0";
}

// PCMCIA: CardBus bridges on PCI, and sockets of other buses.

bool HasPciAncestor(const SysDevice& Device)
{
    for (std::optional<SysDevice> Up = Device.Parent(); Up; Up = Up->Parent())
        if (Up->Subsystem() == "pci")
            return true;
    return false;
}

bool IsPcmciaAdapter(SysDevice& Device, RunState&)
{
    return PciClassIs(Device, 0x0607, 8) || (IsNumbered(Device.Name(), "pcmcia_socket") && !HasPciAncestor(Device));
}

std::string PcmciaName(SysDevice& Device, RunState& Run)
{
    return Device.Subsystem() == "pci" ? PciModel(Device, Run) : NearestBusName(Device, Run);
}

// Unknown: devices that want a driver and have none. A device-tree device wants one when its node
// describes hardware: not the buses, system controllers, timers, clocks, regulators, firmware
// interfaces, interrupt controllers and reserved memory that the kernel serves without a driver of
// their own; a platform device without a node is one the kernel made itself.

constexpr const char* Infrastructure[] = {"simple-bus",      "simple-mfd",      "simple-pm-bus",   "syscon",
                                          "arm,armv7-timer", "arm,armv8-timer", "fixed-clock",     "fixed-factor-clock",
                                          "regulator-fixed", "regulator-gpio",  "reserved-memory", "shared-dma-pool"};
// Whole families: PSCI firmware, the GIC and other ARM interrupt controllers.
constexpr const char* InfrastructureFamilies[] = {"arm,psci", "arm,gic", "arm,cortex-a7-gic", "arm,cortex-a9-gic",
                                                  "arm,cortex-a15-gic"};

bool DescribesHardware(SysDevice& Device)
{
    const std::string Compatibles = Device.ReadBinary("of_node/compatible");
    if (Compatibles.empty())
        return false;
    bool Hardware = true;
    parse::ForEachString(Compatibles, [&](std::string_view Compatible) {
        for (const char* Name : Infrastructure)
            Hardware = Hardware && Compatible != Name;
        for (const char* Family : InfrastructureFamilies)
            Hardware = Hardware && Compatible.rfind(Family, 0) != 0;
    });
    return Hardware;
}

bool IsWithoutDriver(SysDevice& Device, RunState&)
{
    // PCI bridges work without one (Linux binds none to host and ISA bridges).
    const std::string_view Subsystem = Device.Subsystem();
    unsigned long Class = 0;
    const bool Candidate = (Subsystem == "pci" && PciClass(Device, Class) && (Class >> 16) != 0x06) ||
                           (Subsystem == "usb" && Device.Devtype() == "usb_interface") ||
                           (Subsystem == "platform" && DescribesHardware(Device));
    return Candidate && !Device.ReadText("modalias").empty() && !Device.HasDriver();
}

std::string UnknownName(SysDevice& Device, RunState& Run)
{
    std::string Name = PciModel(Device, Run);
    if (Name.empty())
        Name = UsbDeviceName(Device, Run);
    return Name.empty() ? DeviceTreeName(Device) : Name;
}

// MTD: flash chips, by their "name", which is only the kernel's stand-in (the device's own name, "spi1.0")
// for a SPI NOR chip that the device tree names no partitions of: then by what the chip reports of itself.

std::string MtdName(SysDevice& Device, RunState&)
{
    std::string Name = Device.ReadText("name");
    std::optional<SysDevice> Up = Device.Parent();
    if (Up && Name == Up->Name()) {
        std::string Chip =
            parse::JoinMakerAndModel(Up->ReadText("spi-nor/manufacturer"), Up->ReadText("spi-nor/partname"));
        if (!Chip.empty())
            return Chip;
    }
    return Name;
}

// SDHost: SD and MMC host controllers, the devices the kernel's mmc_host devices hang on.

bool ListSdHosts(const SetupClass&, RunState&, std::vector<std::string>& Paths)
{
    std::vector<sysfs::ListedDevice> Hosts;
    if (!sysfs::ListDevices({"mmc_host"}, Hosts))
        return false;
    for (const sysfs::ListedDevice& Host : Hosts)
        if (std::optional<SysDevice> Up = SysDevice(Host.Path).Parent())
            Paths.push_back(Up->Path());
    std::sort(Paths.begin(), Paths.end(), sysfs::KernelOrder);
    Paths.erase(std::unique(Paths.begin(), Paths.end()), Paths.end());
    return true;
}

std::vector<SetupClass> MakeTable()
{
    // Name, GUID and generic text; then where its devices are, which classes take a device both would,
    // and how a member is named.
    return {
        Row("USB", "36FC9E60-C465-11CF-8056-444553540000", "USB Device").FindsItself(usb::ListDevices, usb::Describe),
        Row("Net", Std("4D36E972"), "Network adapter").Scans({"net"}, IsNetAdapter).Names(NearestBusOrParentName),
        Row("DiskDrive", Std("4D36E967"), "Disk drive").Scans({"block"}, IsDisk).Names(DiskName),
        Row("Volume", "71A27CDD-812A-11D0-BEC7-08002BE2092F", "Generic volume").Scans({"block"}, IsVolume),
        Row("CDROM", Std("4D36E965"), "CD-ROM Drive").Scans({"block"}, IsCdRom).Names(ParentVendorModel),
        Row("FloppyDisk", Std("4D36E980"), "Floppy disk drive").Scans({"block"}, IsFloppy),
        Row("TapeDrive", "6D807884-7D21-11CF-801C-08002BE10318", "Tape drive")
            .Scans({"scsi_tape"})
            .NumberedAs("st")
            .Names(ParentVendorModel),
        Row("MediumChanger", "CE5939AE-EBDE-11D0-B181-0000F8753EC4", "Medium changer")
            .Scans({"scsi"}, IsMediumChanger)
            .Names(OwnVendorModel),
        Row("SCSIAdapter", Std("4D36E97B"), "SCSI controller").Scans({"pci"}, IsStorageController).Names(PciModel),
        Row("HDC", Std("4D36E96A"), "Standard SATA AHCI Controller").Scans({"pci"}, IsDiskController).Names(PciModel),
        Row("Display", Std("4D36E968"), "Display adapter")
            .Scans({"pci"}, IsDisplayAdapter)
            .ListedBy(ListDisplayAdapters)
            .Names(ControllerName),
        Row("Monitor", Std("4D36E96E"), "Generic PnP Monitor").Scans({"drm"}, IsConnectedMonitor).Names(EdidName),
        Row("Keyboard", Std("4D36E96B"), "HID Keyboard Device").Scans({"input"}, IsKeyboard).Names(InputOrUsbName),
        Row("Mouse", Std("4D36E96F"), "HID-compliant mouse").Scans({"input"}, IsMouse).Names(InputOrUsbName),
        Row("HIDClass", "745A17A0-74D3-11D0-B6FE-00A0C90F57DA", "HID-compliant device")
            .Scans({"hid"}, IsAny)
            .Names(HidName),
        Row("Ports", Std("4D36E978"), "Serial port").Scans({"tty", "parport"}, IsPort).Names(PortName),
        Row("Modem", Std("4D36E96D"), "Modem").Scans({"wwan", "usb"}, IsModem).Names(OwnOrNearestBusName),
        Row("Printer", Std("4D36E979"), "Printer").Scans({"usb"}, IsPrinter).Names(OwnOrNearestBusName),
        Row("Processor", "50127DC3-0F36-415E-A6CC-4CB3BE910B65", "Processor")
            .Scans({"cpu"})
            .NumberedAs("cpu")
            .Names(ProcessorName),
        Row("System", Std("4D36E97D"), "System device").Scans({"pci", "acpi"}, IsSystemDevice).Names(SystemDeviceName),
        Row("Computer", Std("4D36E966"), "ACPI x64-based PC").FindsItself(ListMachine, DescribeMachine),
        Row("Media", Std("4D36E96C"), "High Definition Audio Device")
            .Scans({"sound"})
            .NumberedAs("card")
            .Names(NearestBusName),
        Row("AudioEndpoint", "C166523C-FE0C-4A94-A586-F1A80CFBBF3E", "Audio endpoint")
            .Scans({"sound"}, IsPcm)
            .Names(EndpointName),
        Row("Battery", "72631E54-78A4-11D0-BCF7-00AA00B7B32A", "Battery")
            .Scans({"power_supply"}, IsBattery)
            .Names(ModelName),
        Row("Bluetooth", "E0CBF06C-CD8B-4647-BB8A-263B43F0F974", "Bluetooth adapter")
            .Scans({"bluetooth"})
            .NumberedAs("hci")
            .Names(NearestBusOrParentName),
        Row("Camera", "CA3E7AB9-B4C3-4AE6-8251-579EF933890F", "Camera")
            .Scans({"video4linux"}, IsCamera)
            .Names(CameraName),
        Row("Image", "6BDD1FC6-810F-11D0-BEC7-08002BE2092F", "Imaging device")
            .Scans({"usb"}, IsStillImage)
            .Names(OwnOrNearestBusName),
        Row("WPD", "EEC5AD98-8080-425F-922A-DABF3DE3F69A", "Portable device")
            .Scans({"usb"}, IsPortableDevice)
            .Names(UsbDeviceName),
        Row("SmartCardReader", "50DD5230-BA8A-11D1-BF5D-0000F805F530", "Smart card reader")
            .Scans({"usb"}, IsSmartCardReader)
            .Names(OwnOrNearestBusName),
        Row("Sensor", "5175D334-C371-4806-B3BA-71FD53C9258D", "Sensor")
            .Scans({"iio"})
            .NumberedAs("iio:device")
            .Names(OwnName),
        Row("SecurityDevices", "D94EE5D8-D189-4994-83D2-F68D7D41B0E6", "Trusted Platform Module")
            .Scans({"tpm"})
            .NumberedAs("tpm")
            .Names(TpmName),
        Row("MTD", Std("4D36E970"), "Memory technology device").Scans({"mtd"}).NumberedAs("mtd").Names(MtdName),
        Row("Infrared", "6BDD1FC5-810F-11D0-BEC7-08002BE2092F", "Infrared device").Scans({"rc"}).NumberedAs("rc"),
        Row("1394", "6BDD1FC1-810F-11D0-BEC7-08002BE2092F", "1394 OHCI Compliant Host Controller")
            .Scans({"pci"}, IsFirewireController)
            .Names(PciModel),
        Row("PCMCIA", Std("4D36E977"), "PCMCIA adapter")
            .Scans({"pci", "pcmcia_socket"}, IsPcmciaAdapter)
            .Names(PcmciaName),
        Row("Unknown", Std("4D36E97E"), "Unknown device")
            .Scans({"pci", "usb", "platform"}, IsWithoutDriver)
            .Names(UnknownName),
        Row("SDHost", "A0A588A4-C46F-4B37-B7EA-C82FE89870C6", "SD host controller")
            .Scans({"mmc_host"})
            .ListedBy(ListSdHosts)
            .Names(ControllerName),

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
        if (Class.Guid.Data1 == Guid.Data1 && Class.Guid.Data2 == Guid.Data2 && Class.Guid.Data3 == Guid.Data3 &&
            std::memcmp(Class.Guid.Data4, Guid.Data4, sizeof Guid.Data4) == 0)
            return &Class;
    return nullptr;
}

} // namespace winapi
