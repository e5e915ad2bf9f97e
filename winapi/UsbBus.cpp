// The usb bus read by name: a device's name says where it hangs ("1-4.2" on port 2 of the hub on port 4
// of bus 1), so the listing reads the links of the root hubs and controllers alone.
#include "UsbBus.h"

#include "Parse.h"
#include "SharedRules.h"
#include "Sysfs.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace winapi::usb {

namespace {

using parse::IsNumbered;

constexpr unsigned long HubClass = 0x09;
constexpr char BusDir[] = "/sys/bus/usb/devices";

// A device the listing places by where its link leads: a controller, a root hub (with its bus number;
// -1 for the others), a device on a port of a root hub that is gone, or an entry named otherwise.
struct Anchor {
    std::string Path;
    long Bus;
};

// A USB device on a port, as the bus lists it by name: "<bus>-<port>[.<port>...]". It hangs on port
// Port of the hub named by what comes before its last dot ("1-4" for 1-4.2), or of its bus's root hub
// where it has no dot.
struct PortDevice {
    std::string Name;
    unsigned Bus = 0;
    unsigned Port = 0;

    // The hub's name, or for a device on a root hub's port, its bus and dash ("1-" for 1-4).
    std::string_view Hub() const
    {
        const std::size_t Dot = Name.rfind('.');
        return std::string_view(Name).substr(0, Dot != std::string::npos ? Dot : Name.find('-') + 1);
    }
};

// A number of at most five digits at Name[At], which At then passes.
bool ReadNumber(std::string_view Name, std::size_t& At, unsigned& Value)
{
    const std::size_t Start = At;
    Value = 0;
    for (; At < Name.size() && At - Start < 5 && Name[At] >= '0' && Name[At] <= '9'; ++At)
        Value = Value * 10 + static_cast<unsigned>(Name[At] - '0');
    return At > Start;
}

// Whether Name is "<bus>-<port>[.<port>...]" (an interface has a colon in its name), with its bus and
// last port.
bool ParsePortName(std::string_view Name, unsigned& Bus, unsigned& Port)
{
    std::size_t At = 0;
    if (!ReadNumber(Name, At, Bus) || At == Name.size() || Name[At++] != '-')
        return false;
    for (;;) {
        if (!ReadNumber(Name, At, Port) || Port == 0)
            return false;
        if (At == Name.size())
            return true;
        if (Name[At++] != '.')
            return false;
    }
}

// A root hub's name, "usb<bus>", and its bus.
bool ParseRootHubName(std::string_view Name, unsigned& Bus)
{
    std::size_t At = 3;
    return IsNumbered(Name, "usb") && ReadNumber(Name, At, Bus) && At == Name.size();
}

// Lists the bus: the root hubs by where their links lead, the devices on ports by their names, any
// entry named otherwise by its link. False when the bus cannot be read.
bool ListBus(std::vector<Anchor>& Anchors, std::vector<PortDevice>& Devices)
{
    return sysfs::ForEachEntry(BusDir, [&](const char* Entry) {
        const std::string_view Name = Entry;
        if (Name.find(':') != std::string_view::npos)
            return; // an interface, as most entries are
        PortDevice Device;
        if (ParsePortName(Name, Device.Bus, Device.Port)) {
            Device.Name = Name;
            Devices.push_back(std::move(Device));
            return;
        }
        unsigned Bus = 0;
        const bool RootHub = ParseRootHubName(Name, Bus);
        std::string Path = sysfs::ReadLink(BusDir, Name);
        if (!Path.empty())
            Anchors.push_back({std::move(Path), RootHub ? static_cast<long>(Bus) : -1});
    });
}

// The host controllers that are no PCI devices (on a SoC: dwc2, DWC3's xHCI, EHCI and OHCI on the
// platform bus, ChipIdea), each the device its root hubs hang on. A controller whose port is in device
// mode has no root hub, and no entry.
void ListPlatformControllers(std::vector<Anchor>& Anchors)
{
    const std::size_t RootHubs = Anchors.size();
    for (std::size_t Index = 0; Index < RootHubs; ++Index) {
        if (Anchors[Index].Bus < 0)
            continue;
        std::optional<SysDevice> Up = SysDevice(Anchors[Index].Path).Parent();
        if (Up && Up->Subsystem() != "pci")
            Anchors.push_back({Up->Path(), -1});
    }
}

// The PCI USB host controllers (class 0C03).
void ListControllers(std::vector<Anchor>& Anchors)
{
    const std::string Dir = "/sys/bus/pci/devices";
    sysfs::ForEachEntry(Dir, [&](const char* Name) {
        SysDevice Device(sysfs::Join(Dir, Name));
        unsigned long Class = 0;
        if (!Device.ReadHex("class", Class) || (Class >> 8) != 0x0C03)
            return;
        std::string Path = sysfs::ReadLink(Dir, Name);
        if (!Path.empty())
            Anchors.push_back({std::move(Path), -1});
    });
}

// Places the devices whose root hub is gone (it went as the listing ran) by their links instead.
void PlaceOrphans(std::vector<Anchor>& Anchors, std::vector<PortDevice>& Devices)
{
    std::vector<long> Buses; // that have their root hub
    for (const Anchor& Item : Anchors)
        if (Item.Bus >= 0)
            Buses.push_back(Item.Bus);
    std::sort(Buses.begin(), Buses.end());
    const auto Orphan = [&](const PortDevice& Device) {
        return !std::binary_search(Buses.begin(), Buses.end(), static_cast<long>(Device.Bus));
    };
    const auto Orphans = std::stable_partition(Devices.begin(), Devices.end(),
                                               [&](const PortDevice& Device) { return !Orphan(Device); });
    for (auto Device = Orphans; Device != Devices.end(); ++Device)
        if (std::string Path = sysfs::ReadLink(BusDir, Device->Name); !Path.empty())
            Anchors.push_back({std::move(Path), -1});
    Devices.erase(Orphans, Devices.end());
}

// The devices on each hub's ports in the order of the ports, by the hub's name (PortDevice::Hub).
using HubPorts = std::unordered_map<std::string_view, std::vector<const PortDevice*>>;

// The devices on the ports of the hub Hub at HubPath, each followed by what hangs on it, into Paths.
// Paths has room for them all: HubPath, one of its own, stays where it is as they are added.
void PutUnder(const std::string& HubPath, std::string_view Hub, const HubPorts& Ports, std::vector<std::string>& Paths)
{
    const auto Found = Ports.find(Hub);
    if (Found == Ports.end())
        return;
    for (const PortDevice* Device : Found->second) {
        Paths.push_back(sysfs::Join(HubPath, Device->Name));
        PutUnder(Paths.back(), Device->Name, Ports, Paths);
    }
}

// Puts the devices on ports under their hubs: in the order of the anchors (the kernel's order of their
// paths), each root hub followed by the devices of its bus, a hub before what hangs on it, port 9
// before port 10.
void PutUnderHubs(std::vector<Anchor>& Anchors, const std::vector<PortDevice>& Devices, std::vector<std::string>& Paths)
{
    HubPorts Ports;
    Ports.reserve(Devices.size());
    for (const PortDevice& Device : Devices)
        Ports[Device.Hub()].push_back(&Device);
    for (auto& [Hub, OnHub] : Ports)
        std::sort(OnHub.begin(), OnHub.end(), [](const PortDevice* A, const PortDevice* B) {
            return A->Port != B->Port ? A->Port < B->Port : A->Name < B->Name;
        });
    std::sort(Anchors.begin(), Anchors.end(),
              [](const Anchor& A, const Anchor& B) { return sysfs::KernelOrder(A.Path, B.Path); });
    Paths.reserve(Anchors.size() + Devices.size());
    for (Anchor& Item : Anchors) {
        if (!Paths.empty() && Paths.back() == Item.Path)
            continue; // one device listed twice
        Paths.push_back(std::move(Item.Path));
        if (Item.Bus >= 0)
            PutUnder(Paths.back(), std::to_string(Item.Bus) + "-", Ports, Paths);
    }
}

// A USB device's device descriptor, the head of the descriptors file the kernel writes for every one.
// False where a tree lacks it or holds a short one.
bool ReadDescriptor(SysDevice& Device, parse::UsbDescriptor& Descriptor)
{
    char Bytes[18];
    const ssize_t Got = Device.Read("descriptors", Bytes, sizeof Bytes);
    return Got > 0 && parse::UsbDeviceDescriptor(std::string_view(Bytes, static_cast<std::size_t>(Got)), Descriptor);
}

// A hexadecimal attribute of at most Max.
bool ReadHexUpTo(SysDevice& Device, const char* Name, unsigned long Max, unsigned long& Value)
{
    return Device.ReadHex(Name, Value) && Value <= Max;
}

// A USB device's IDs from their attributes. False without them.
bool ReadIdAttributes(SysDevice& Device, parse::UsbDescriptor& Descriptor)
{
    return ReadHexUpTo(Device, "idVendor", 0xFFFF, Descriptor.Vendor) &&
           ReadHexUpTo(Device, "idProduct", 0xFFFF, Descriptor.Id);
}

// The device's name as DeviceName gives it, and where Class is given, the class of a device without a
// name (09 for a hub; 0 when unknown).
bool NameAndClass(SysDevice& Device, RunState& Run, std::string& Name, unsigned long* Class)
{
    Name.clear();
    if (Class != nullptr)
        *Class = 0;
    // The descriptor first: the kernel makes the product attribute only for a device whose descriptor
    // names a product string, so a device without one costs a single read.
    parse::UsbDescriptor Descriptor{};
    const bool Described = ReadDescriptor(Device, Descriptor);
    char Text[sysfs::AttributeLimit];
    const ssize_t ProductLength =
        !Described || Descriptor.ProductString != 0 ? Device.Read("product", Text, sizeof Text) : -1;
    const std::string_view Product =
        ProductLength > 0 ? parse::TrimmedView(std::string_view(Text, static_cast<std::size_t>(ProductLength)))
                          : std::string_view();
    const bool HaveIds = Described || ReadIdAttributes(Device, Descriptor);
    // Gone, unless what was read came from it or it still has its uevent file.
    if (!HaveIds && ProductLength < 0 && Device.Read("uevent", Text, 1) < 0)
        return false;

    // The device's own string, unless it is a shorter form of the hwdb's model ("MiniPro" of "Xperia
    // Mini Pro"), as the full ATA model is taken where it extends the cut one.
    static const std::string NoModel;
    const std::string& Model =
        HaveIds ? Run.Hwdb(parse::UsbHwdbKey(static_cast<std::uint32_t>(Descriptor.Vendor << 16 | Descriptor.Id)),
                           "ID_MODEL_FROM_DATABASE")
                : NoModel;
    if (Product.empty() || parse::NameHolds(Model, Product))
        Name = Model.empty() ? Product : std::string_view(Model);
    else
        Name = Product;
    if (Class != nullptr && Name.empty()) {
        if (!Described && !ReadHexUpTo(Device, "bDeviceClass", 0xFF, Descriptor.Class))
            Descriptor.Class = 0;
        *Class = Descriptor.Class;
    }
    return true;
}

// A host controller on a SoC: what its root hub says of it (the product string of a root hub is the host
// controller driver's own description: "DWC OTG Controller"), else its device-tree compatible, else its
// driver.
std::string PlatformControllerName(SysDevice& Device)
{
    std::string Name;
    sysfs::ForEachEntry(Device.Path(), [&](const char* Entry) {
        unsigned Bus = 0;
        if (Name.empty() && ParseRootHubName(Entry, Bus))
            Name = SysDevice(sysfs::Join(Device.Path(), Entry)).ReadText("product");
    });
    if (Name.empty())
        Name = rules::DeviceTreeName(Device);
    return Name.empty() ? rules::DriverName(Device) : Name;
}

// A device's own name, else the class's texts for a hub, a composite device or any other.
DWORD DescribeDevice(SysDevice& Device, RunState& Run, std::string& Text)
{
    unsigned long Class = 0;
    if (!NameAndClass(Device, Run, Text, &Class))
        return ERROR_NO_SUCH_DEVINST;
    if (!Text.empty())
        return ERROR_SUCCESS;
    unsigned long long Interfaces = 0;
    if (Class == HubClass)
        Text = "Generic USB Hub";
    else if (Device.ReadDecimal("bNumInterfaces", Interfaces) && Interfaces > 1)
        Text = "USB Composite Device";
    return ERROR_SUCCESS;
}

} // namespace

bool ListDevices(const SetupClass& /*Class*/, RunState& /*Run*/, std::vector<std::string>& Paths)
{
    Paths.clear();
    std::vector<Anchor> Anchors;
    std::vector<PortDevice> Devices;
    if (!ListBus(Anchors, Devices) && !sysfs::Readable())
        return false;
    ListPlatformControllers(Anchors);
    ListControllers(Anchors);
    PlaceOrphans(Anchors, Devices);
    PutUnderHubs(Anchors, Devices, Paths);
    return true;
}

DWORD Describe(const SetupClass& /*Class*/, const std::string& Path, RunState& Run, std::string& Text)
{
    Text.clear();
    // A device on a port is named after its bus and a dash ("1-4.2"), as no root hub or controller is.
    const std::string_view Name = sysfs::LastComponent(Path);
    if (!Name.empty() && Name[0] >= '0' && Name[0] <= '9' && Name.find('-') != std::string_view::npos &&
        Name.find(':') == std::string_view::npos) {
        SysDevice Device(Path, "usb", "usb_device");
        return DescribeDevice(Device, Run, Text);
    }
    // The few others (root hubs, controllers, a device named otherwise) are told by their subsystem.
    SysDevice Device(Path);
    const std::string_view Subsystem = Device.Subsystem();
    if (unsigned Bus = 0; Subsystem == "usb" && !ParseRootHubName(Name, Bus))
        return DescribeDevice(Device, Run, Text);
    Text = Subsystem == "pci" ? rules::PciModel(Device, Run) : Subsystem == "usb" ? "" : PlatformControllerName(Device);
    if (!Device.WasRead() && !Device.Present())
        return ERROR_NO_SUCH_DEVINST;
    if (Text.empty())
        Text = Subsystem == "usb" ? "USB Root Hub" : "USB Host Controller";
    return ERROR_SUCCESS;
}

bool DeviceName(SysDevice& Device, RunState& Run, std::string& Name)
{
    return NameAndClass(Device, Run, Name, nullptr);
}

bool DeviceIds(SysDevice& Device, unsigned long& Vendor, unsigned long& Id)
{
    parse::UsbDescriptor Descriptor{};
    if (!ReadDescriptor(Device, Descriptor) && !ReadIdAttributes(Device, Descriptor))
        return false;
    Vendor = Descriptor.Vendor;
    Id = Descriptor.Id;
    return true;
}

} // namespace winapi::usb
