// Made-up USB trees of any size as umockdev testbeds: controllers, root hubs, hubs, devices and their interfaces.
#include "UsbTestbed.h"

#include <umockdev.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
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

// "%x" of a four-digit ID: "05e3" is "5e3".
std::string NoLeadingZeros(const char* Hex)
{
    std::string Text(Hex);
    const std::size_t First = Text.find_first_not_of('0');
    return First == std::string::npos ? "0" : Text.substr(First);
}

void UsbDevice(std::string& Out, const std::string& Path, std::size_t Bus, std::size_t Number, const char* Vendor,
               const char* Product, const char* ProductString, unsigned DeviceClass, unsigned Interfaces)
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
        UsbDevice(Out, Pci + "/" + Root, Bus, 1, "1d6b", "0002", "xHCI Host Controller", 0x09, 1);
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
        UsbDevice(Out, Path, Bus, NextNumber[Bus]++, K.Vendor, K.Product, K.ProductString, K.DeviceClass, K.Interfaces);
        UsbInterfaces(Out, Path, Name, K.Interfaces, K.InterfaceClass, Shape);
        ++Shape.UsbDevices;
        if (K.DeviceClass == 0x09)
            Hubs.push_back({Path, Name, Bus, HubPorts});
        if (Hubs.empty())
            throw std::logic_error("the generated tree ran out of ports");
    }
    return Out;
}

UsbTestbed::UsbTestbed(std::size_t Devices, const std::string& Dir) : FTestbed(umockdev_testbed_new())
{
    FPurpose = "classdevs bench " + std::to_string(Devices);
    std::string Records =
        "P: /devices/virtual/classdevs/bench-marker\nE: SUBSYSTEM=classdevs\nA: purpose=" + FPurpose + "\\n\n\n";
    Records += UsbTreeRecords(Devices, FShape);
    FRecordFile = Dir + "/usb-" + std::to_string(Devices) + ".umockdev";
    {
        std::ofstream File(FRecordFile, std::ios::binary | std::ios::trunc);
        File << Records;
        if (!File.flush())
            throw std::runtime_error("cannot write " + FRecordFile);
    }
    // One record at a time: umockdev copies the rest of the text for every record it takes from a
    // string or file, which makes a whole 10,000-device file take minutes to load.
    std::size_t Start = 0;
    while (Start < Records.size()) {
        std::size_t End = Records.find("\n\n", Start);
        End = End == std::string::npos ? Records.size() : End + 2;
        const std::string Record = Records.substr(Start, End - Start);
        Start = End;
        GError* Error = nullptr;
        if (!umockdev_testbed_add_from_string(FTestbed, Record.c_str(), &Error)) {
            const std::string Message = Error != nullptr ? Error->message : "unknown error";
            g_clear_error(&Error);
            g_object_unref(FTestbed);
            throw std::runtime_error("umockdev cannot load a record of " + FRecordFile + ": " + Message + "\n" +
                                     Record);
        }
    }
}

UsbTestbed::~UsbTestbed()
{
    g_object_unref(FTestbed);
}

bool UsbTestbed::Redirected() const
{
    std::ifstream In("/sys/devices/virtual/classdevs/bench-marker/purpose");
    std::string Text;
    std::getline(In, Text);
    return Text == FPurpose;
}

bool UnderUmockdevWrapper()
{
    const char* Preload = std::getenv("LD_PRELOAD");
    return Preload != nullptr && std::strstr(Preload, "libumockdev-preload") != nullptr;
}
