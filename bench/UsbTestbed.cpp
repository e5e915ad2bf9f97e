// Made-up USB trees of any size as umockdev testbeds: controllers, root hubs, hubs, devices and their interfaces.
#include "UsbTestbed.h"

#include <PrivateMounts.h>

#include <umockdev.h>

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

// Every 5th device is a hub: 7 ports per hub then always leave room for the next ones.
constexpr std::size_t RootPorts = 15;
constexpr std::size_t HubPorts = 7;
constexpr std::size_t DevicesPerController = 5000;

// What one generated device is. Vendor FFF1 is in no hwdb; the others are.
struct Kind {
    const char* Vendor;
    const char* Product;
    const char* ProductString; // nullptr: the device reports none
    unsigned DeviceClass;
    unsigned Interfaces;
    unsigned InterfaceClass;
};

const Kind Kinds[10] = {
    {"05e3", "0610", "USB2.0 Hub", 0x09, 1, 0x09},   // hub, product string
    {"046d", "c52b", "USB Receiver", 0x00, 3, 0x03}, // known IDs, product string
    {"046d", "c52b", nullptr, 0x00, 3, 0x03},        // known IDs, name from the hwdb
    {"fff1", "0003", "Lab Sensor", 0x00, 1, 0xff},   // unknown IDs, product string
    {"fff1", "0004", nullptr, 0x00, 1, 0xff},        // unknown IDs, nothing: the generic text
    {"fff1", "0005", nullptr, 0x09, 1, 0x09},        // hub nobody knows: "Generic USB Hub"
    {"8087", "0029", nullptr, 0xe0, 2, 0xe0},        // known IDs, no string
    {"fff1", "0007", nullptr, 0x00, 2, 0x08},        // unknown, two interfaces: composite
    {"0781", "5567", "Cruzer Blade", 0x00, 1, 0x08}, // known IDs, product string
    {"1a40", "0101", nullptr, 0x09, 1, 0x09},        // known hub, no string
};

struct Port {
    std::string Path; // sysfs path below /sys of the hub
    std::string Name; // "1-3.2", or "usb1" for a root hub
    std::size_t Bus;
    std::size_t Free;
};

// Calls Record for each record of Text (a device's lines, up to the blank line after them), one at a time.
template <class F> void ForEachRecord(const std::string& Text, F&& Record)
{
    for (std::size_t Start = 0; Start < Text.size();) {
        std::size_t End = Text.find("\n\n", Start);
        End = End == std::string::npos ? Text.size() : End + 2;
        Record(Text.substr(Start, End - Start));
        Start = End;
    }
}

void Line(std::string& Out, const char* Tag, const std::string& Text)
{
    Out += Tag;
    Out += ": ";
    Out += Text;
    Out += '\n';
}

// umockdev takes C escapes in attribute values: "\n" is the newline sysfs ends each value with.
void Attribute(std::string& Out, const char* Name, const std::string& Value)
{
    Line(Out, "A", std::string(Name) + "=" + Value + "\\n");
}

std::string Hex2(unsigned Value)
{
    char Text[16];
    std::snprintf(Text, sizeof Text, "%02x", Value & 0xFFu);
    return Text;
}

// A 16-bit field of a descriptor, low byte first, as it travels on the bus.
std::string Hex16(const char* Hex)
{
    const unsigned Value = static_cast<unsigned>(std::strtoul(Hex, nullptr, 16));
    return Hex2(Value) + Hex2(Value >> 8);
}

// The kernel's "descriptors" file of a usb_device: its device descriptor, then its configuration with
// its interfaces (no endpoints). A device with a product string names it as string 2 (iProduct), as the
// kernel's product attribute requires. umockdev writes an H: line's hexadecimal out as the bytes.
std::string Descriptors(const char* Vendor, const char* Product, bool ProductString, unsigned DeviceClass,
                        unsigned Interfaces, unsigned InterfaceClass)
{
    std::string Hex = "12010002" + Hex2(DeviceClass) + "000040" + Hex16(Vendor) + Hex16(Product) + "0001" + "00" +
                      (ProductString ? "02" : "00") + "00" + "01";
    Hex += "0902" + Hex2(9 + 9 * Interfaces) + "00" + Hex2(Interfaces) + "0100a032";
    for (unsigned I = 0; I < Interfaces; ++I)
        Hex += "0904" + Hex2(I) + "0000" + Hex2(InterfaceClass) + "000000";
    return Hex;
}

// "%x" of a four-digit ID: "05e3" is "5e3".
std::string NoLeadingZeros(const char* Hex)
{
    std::string Text(Hex);
    const std::size_t First = Text.find_first_not_of('0');
    return First == std::string::npos ? "0" : Text.substr(First);
}

void UsbDevice(std::string& Out, const std::string& Path, std::size_t Bus, std::size_t Number, const char* Vendor,
               const char* Product, const char* ProductString, unsigned DeviceClass, unsigned Interfaces,
               unsigned InterfaceClass)
{
    Line(Out, "P", Path);
    // The uevent as the kernel writes it for a usb_device: its node, type, driver, IDs (without the
    // leading zeros), class, bus and address.
    char Node[32];
    std::snprintf(Node, sizeof Node, "bus/usb/%03zu/%03zu", Bus, Number);
    Line(Out, "E", "SUBSYSTEM=usb");
    Line(Out, "E", "MAJOR=189");
    Line(Out, "E", "MINOR=" + std::to_string((Bus - 1) * 128 + Number - 1));
    Line(Out, "E", std::string("DEVNAME=") + Node);
    Line(Out, "E", "DEVTYPE=usb_device");
    Line(Out, "E", "DRIVER=usb");
    Line(Out, "E", "PRODUCT=" + NoLeadingZeros(Vendor) + "/" + NoLeadingZeros(Product) + "/100");
    Line(Out, "E", "TYPE=" + std::to_string(DeviceClass) + "/0/0");
    Line(Out, "E", "BUSNUM=" + std::string(Node + 8, 3));
    Line(Out, "E", "DEVNUM=" + std::string(Node + 12, 3));
    Attribute(Out, "idVendor", Vendor);
    Attribute(Out, "idProduct", Product);
    Attribute(Out, "bDeviceClass", Hex2(DeviceClass));
    Attribute(Out, "bNumInterfaces", " " + std::to_string(Interfaces));
    Attribute(Out, "busnum", std::to_string(Bus));
    Attribute(Out, "devnum", std::to_string(Number));
    if (ProductString != nullptr)
        Attribute(Out, "product", ProductString);
    Line(Out, "H",
         "descriptors=" +
             Descriptors(Vendor, Product, ProductString != nullptr, DeviceClass, Interfaces, InterfaceClass));
    Out += '\n';
}

void UsbInterfaces(std::string& Out, const std::string& DevicePath, const std::string& Stem, unsigned Count,
                   unsigned Class, UsbTree& Shape)
{
    for (unsigned I = 0; I < Count; ++I) {
        Line(Out, "P", DevicePath + "/" + Stem + ":1." + std::to_string(I));
        Line(Out, "E", "SUBSYSTEM=usb");
        Line(Out, "E", "DEVTYPE=usb_interface");
        Line(Out, "E", "INTERFACE=" + std::to_string(Class) + "/0/0");
        Attribute(Out, "bInterfaceClass", Hex2(Class));
        Attribute(Out, "bInterfaceSubClass", "00");
        Attribute(Out, "bInterfaceNumber", Hex2(I));
        Out += '\n';
        ++Shape.Interfaces;
    }
}

} // namespace

std::string UsbTreeRecords(std::size_t Devices, UsbTree& Shape)
{
    if (Devices == 0)
        throw std::invalid_argument("a USB tree needs at least its root hub");
    Shape = UsbTree{};
    Shape.Controllers = (Devices + DevicesPerController - 1) / DevicesPerController;
    std::string Out;
    Out.reserve(Devices * 420);

    // Hubs with free ports, filled breadth first so that the tree stays shallow (USB allows five tiers
    // below the root; a mock may go one deeper at 10,000 devices, libudev does not care).
    std::deque<Port> Hubs;
    std::vector<std::size_t> NextNumber(Shape.Controllers + 1, 2);
    for (std::size_t C = 0; C < Shape.Controllers; ++C) {
        char Address[32];
        std::snprintf(Address, sizeof Address, "0000:00:%02zx.0", 0x14 + C);
        const std::string Pci = std::string("/devices/pci0000:00/") + Address;
        Line(Out, "P", Pci);
        Line(Out, "E", "SUBSYSTEM=pci");
        Line(Out, "E", "DRIVER=xhci_hcd");
        Line(Out, "E", std::string("PCI_SLOT_NAME=") + Address);
        Attribute(Out, "class", "0x0c0330");
        Attribute(Out, "vendor", "0x8086");
        Attribute(Out, "device", "0x02ed");
        Attribute(Out, "modalias", "pci:v00008086d000002EDsv000017AAsd00002292bc0Csc03i30");
        Out += '\n';

        const std::size_t Bus = C + 1;
        const std::string Root = "usb" + std::to_string(Bus);
        UsbDevice(Out, Pci + "/" + Root, Bus, 1, "1d6b", "0002", "xHCI Host Controller", 0x09, 1, 0x09);
        UsbInterfaces(Out, Pci + "/" + Root, std::to_string(Bus) + "-0", 1, 0x09, Shape);
        Hubs.push_back({Pci + "/" + Root, Root, Bus, RootPorts});
        ++Shape.UsbDevices;
    }

    for (std::size_t I = 0; Shape.UsbDevices < Devices; ++I) {
        Port& Hub = Hubs.front();
        const bool Root = Hub.Name.compare(0, 3, "usb") == 0;
        const std::size_t PortNumber = (Root ? RootPorts : HubPorts) - Hub.Free + 1;
        const std::string Name = Root ? std::to_string(Hub.Bus) + "-" + std::to_string(PortNumber)
                                      : Hub.Name + "." + std::to_string(PortNumber);
        const std::string Path = Hub.Path + "/" + Name;
        const std::size_t Bus = Hub.Bus;
        if (--Hub.Free == 0)
            Hubs.pop_front();

        const Kind& K = Kinds[I % 10];
        UsbDevice(Out, Path, Bus, NextNumber[Bus]++, K.Vendor, K.Product, K.ProductString, K.DeviceClass, K.Interfaces,
                  K.InterfaceClass);
        UsbInterfaces(Out, Path, Name, K.Interfaces, K.InterfaceClass, Shape);
        ++Shape.UsbDevices;
        if (K.DeviceClass == 0x09)
            Hubs.push_back({Path, Name, Bus, HubPorts});
        if (Hubs.empty())
            throw std::logic_error("the generated tree ran out of ports");
    }
    return Out;
}

std::string OtherClassRecords(std::size_t Devices, OtherClasses& Shape)
{
    Shape = OtherClasses{};
    std::string Out;
    // Virtual network interfaces (veth pairs, bridges, tunnels): scanned, none an adapter.
    for (std::size_t I = 0; I < Devices / 2; ++I) {
        const std::string Name = "veth" + std::to_string(I);
        Line(Out, "P", "/devices/virtual/net/" + Name);
        Line(Out, "E", "SUBSYSTEM=net");
        Line(Out, "E", "INTERFACE=" + Name);
        Line(Out, "E", "IFINDEX=" + std::to_string(I + 2));
        Attribute(Out, "type", "1");
        Out += '\n';
        ++Shape.NetInterfaces;
    }
    // SATA disks with two partitions each, a SCSI device above every disk as libata makes them.
    Line(Out, "P", "/devices/pci0000:00/0000:00:17.0");
    Line(Out, "E", "SUBSYSTEM=pci");
    Line(Out, "E", "DRIVER=ahci");
    Attribute(Out, "class", "0x010601");
    Out += '\n';
    for (std::size_t I = 0; I < Devices / 5; ++I) {
        std::string Disk = "sd";
        for (std::size_t N = I + 1; N > 0; N = (N - 1) / 26)
            Disk.insert(2, 1, static_cast<char>('a' + (N - 1) % 26));
        const std::string Id = std::to_string(I);
        const std::string Scsi = "/devices/pci0000:00/0000:00:17.0/ata" + std::to_string(I + 1) + "/host" + Id +
                                 "/target" + Id + ":0:0/" + Id + ":0:0:0";
        Line(Out, "P", Scsi);
        Line(Out, "E", "SUBSYSTEM=scsi");
        Line(Out, "E", "DEVTYPE=scsi_device");
        Attribute(Out, "vendor", "ATA     ");
        Attribute(Out, "model", "WDC WD10EZEX-08W");
        Attribute(Out, "type", "0");
        Out += '\n';
        const std::string DiskPath = Scsi + "/block/" + Disk;
        const std::string Major = "8"; // sd's: the minors of the later disks go past 255, as the kernel's do
        const std::string Minor = std::to_string(I * 16);
        Line(Out, "P", DiskPath);
        Line(Out, "E", "SUBSYSTEM=block");
        Line(Out, "E", "DEVTYPE=disk");
        Line(Out, "E", "DEVNAME=" + Disk);
        Attribute(Out, "dev", Major + ":" + Minor);
        Attribute(Out, "size", "1953525168");
        Attribute(Out, "removable", "0");
        Out += '\n';
        ++Shape.Disks;
        for (int Part = 1; Part <= 2; ++Part) {
            const std::string Name = Disk + std::to_string(Part);
            Line(Out, "P", DiskPath + "/" + Name);
            Line(Out, "E", "SUBSYSTEM=block");
            Line(Out, "E", "DEVTYPE=partition");
            Line(Out, "E", "DEVNAME=" + Name);
            Line(Out, "E", "PARTN=" + std::to_string(Part));
            Attribute(Out, "dev", Major + ":" + std::to_string(I * 16 + static_cast<std::size_t>(Part)));
            Attribute(Out, "size", "976762584");
            Attribute(Out, "partition", std::to_string(Part));
            Out += '\n';
            ++Shape.Partitions;
        }
    }
    return Out;
}

BenchTree::BenchTree(std::size_t Devices) : FPurpose("classdevs bench " + std::to_string(Devices)) {}

std::string BenchTree::Records(std::size_t Devices)
{
    std::string Records =
        "P: /devices/virtual/classdevs/bench-marker\nE: SUBSYSTEM=classdevs\nA: purpose=" + FPurpose + "\\n\n\n";
    Records += UsbTreeRecords(Devices, FShape);
    return Records;
}

bool BenchTree::Redirected() const
{
    std::ifstream In("/sys/devices/virtual/classdevs/bench-marker/purpose");
    std::string Text;
    std::getline(In, Text);
    return Text == FPurpose;
}

UsbTestbed::UsbTestbed(std::size_t Devices, const std::string& Dir)
    : BenchTree(Devices), FTestbed(umockdev_testbed_new())
{
    const std::string All = Records(Devices);
    const std::string RecordFile = Dir + "/usb-" + std::to_string(Devices) + ".umockdev";
    {
        std::ofstream File(RecordFile, std::ios::binary | std::ios::trunc);
        File << All;
        if (!File.flush())
            throw std::runtime_error("cannot write " + RecordFile);
    }
    // One record at a time: umockdev copies the rest of the text for every record it takes from a
    // string or file, which makes a whole 10,000-device file take minutes to load.
    ForEachRecord(All, [&](const std::string& Record) {
        GError* Error = nullptr;
        if (!umockdev_testbed_add_from_string(FTestbed, Record.c_str(), &Error)) {
            const std::string Message = Error != nullptr ? Error->message : "unknown error";
            g_clear_error(&Error);
            g_object_unref(FTestbed);
            throw std::runtime_error("umockdev cannot load a record of " + RecordFile + ": " + Message + "\n" + Record);
        }
    });
}

UsbTestbed::~UsbTestbed()
{
    g_object_unref(FTestbed);
}

namespace {

namespace fs = std::filesystem;

// A record's attribute value with umockdev's C escapes undone.
std::string Unescape(const std::string& Text)
{
    std::string Out;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] != '\\' || I + 1 == Text.size()) {
            Out += Text[I];
            continue;
        }
        const char C = Text[++I];
        Out += C == 'n' ? '\n' : C == 't' ? '\t' : C;
    }
    return Out;
}

// The bytes an H: line's hexadecimal stands for.
std::string Unhex(const std::string& Hex)
{
    std::string Out;
    for (std::size_t I = 0; I + 1 < Hex.size(); I += 2)
        Out += static_cast<char>(std::stoi(Hex.substr(I, 2), nullptr, 16));
    return Out;
}

void WriteFile(const fs::path& Path, const std::string& Text)
{
    std::ofstream File(Path, std::ios::binary | std::ios::trunc);
    File << Text;
    if (!File.flush())
        throw std::runtime_error("cannot write " + Path.string());
}

// A relative link at Link to Target, both below Root, as sysfs makes its links.
void Link(const fs::path& Root, const std::string& Link, const std::string& Target)
{
    const fs::path At = Root / Link.substr(1);
    fs::create_directories(At.parent_path());
    std::error_code Error;
    fs::create_symlink(fs::path(Target.substr(1)).lexically_relative(fs::path(Link.substr(1)).parent_path()), At,
                       Error);
    if (Error && Error != std::errc::file_exists)
        throw std::runtime_error("cannot link " + At.string() + ": " + Error.message());
}

// One record (P:, E:, A: and H: lines) as sysfs shows a device: a subsystem on the bus (pci, usb) is
// under /sys/bus, any other under /sys/class.
void WriteDevice(const fs::path& Root, const std::string& Record)
{
    std::string Path, Subsystem, Driver, Uevent;
    std::vector<std::pair<std::string, std::string>> Attributes;
    std::size_t Start = 0;
    while (Start < Record.size()) {
        std::size_t End = Record.find('\n', Start);
        if (End == std::string::npos)
            End = Record.size();
        const std::string Line = Record.substr(Start, End - Start);
        Start = End + 1;
        if (Line.size() < 3 || Line[1] != ':')
            continue;
        const std::string Text = Line.substr(3);
        if (Line[0] == 'P') {
            Path = Text;
        } else if (Line[0] == 'E') {
            if (Text.rfind("SUBSYSTEM=", 0) == 0)
                Subsystem = Text.substr(10);
            else
                Uevent += Text + "\n";
            if (Text.rfind("DRIVER=", 0) == 0)
                Driver = Text.substr(7);
        } else if (Line[0] == 'A') {
            const std::size_t Equals = Text.find('=');
            Attributes.emplace_back(Text.substr(0, Equals), Unescape(Text.substr(Equals + 1)));
        } else if (Line[0] == 'H') {
            const std::size_t Equals = Text.find('=');
            Attributes.emplace_back(Text.substr(0, Equals), Unhex(Text.substr(Equals + 1)));
        }
    }
    if (Path.empty())
        return;
    const fs::path Dir = Root / Path.substr(1);
    fs::create_directories(Dir);
    WriteFile(Dir / "uevent", Uevent);
    for (const auto& [Name, Value] : Attributes)
        WriteFile(Dir / Name, Value);
    const std::string Name = Dir.filename().string();
    const bool OnBus = Subsystem == "usb" || Subsystem == "pci";
    const std::string Home = (OnBus ? "/bus/" : "/class/") + Subsystem;
    Link(Root, Path + "/subsystem", Home);
    Link(Root, Home + (OnBus ? "/devices/" : "/") + Name, Path);
    if (!Driver.empty() && OnBus) {
        fs::create_directories(Root / Home.substr(1) / "drivers" / Driver);
        Link(Root, Path + "/driver", Home + "/drivers/" + Driver);
    }
}

} // namespace

PlainUsbTree::PlainUsbTree(std::size_t Devices, const std::string& Dir)
    : BenchTree(Devices), FRoot(Dir + "/plain-" + std::to_string(Devices))
{
    std::filesystem::remove_all(FRoot);
    const std::string All = Records(Devices) + OtherClassRecords(Devices, FOthers);
    ForEachRecord(All, [this](const std::string& Record) { WriteDevice(FRoot, Record); });
    if (mount(FRoot.c_str(), "/sys", nullptr, MS_BIND, nullptr) != 0)
        throw std::runtime_error("cannot bind " + FRoot + " over /sys: " + std::strerror(errno));
}

PlainUsbTree::~PlainUsbTree()
{
    umount2("/sys", MNT_DETACH);
    std::error_code Ignored;
    std::filesystem::remove_all(FRoot, Ignored);
}

bool EnterPrivateMounts(std::string& Why)
{
    if (unshare(CLONE_NEWNS) != 0) {
        Why = std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno) + " (it needs root)";
        return false;
    }
    if (!MakeMountsPrivate()) {
        Why = std::string("making the mounts private: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool UnderUmockdevWrapper()
{
    const char* Preload = std::getenv("LD_PRELOAD");
    return Preload != nullptr && std::strstr(Preload, "libumockdev-preload") != nullptr;
}
