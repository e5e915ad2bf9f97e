// The usb bus read by name: a device's name says where it hangs ("1-4.2" on port 2 of the hub on port 4
// of bus 1), so the listing reads the links of the root hubs and controllers alone.
#include "UsbBus.h"

#include "Parse.h"
#include "SharedRules.h"
#include "Sysfs.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <tuple>

namespace winapi::usb {

namespace {

using parse::IsNumbered;

constexpr unsigned long HubClass = 0x09;
constexpr char BusDir[] = "/sys/bus/usb/devices";

// A device the listing places by where its link leads: a controller, a root hub (with its bus number;
// -1 for the others), or a device on a port whose root hub is gone.
struct Anchor {
    std::string Path;
    long Bus;
};

// A USB device on a port, as the bus lists it by name: "<bus>-<port>[.<port>...]", and those numbers.
// In the order of their root hubs (RootHub, the anchor that is its bus's root hub), then of their
// ports, they stand as KernelOrder orders their paths: a hub before what hangs on it, port 9 before 10.
struct PortDevice {
    std::string Name;
    unsigned Bus = 0;
    std::vector<unsigned> Ports;
    std::size_t RootHub = 0;

    bool operator<(const PortDevice& Other) const
    {
        return std::tie(RootHub, Ports, Name) < std::tie(Other.RootHub, Other.Ports, Other.Name);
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

// Whether Name is "<bus>-<port>[.<port>...]" (an interface has a colon in its name), and its numbers.
bool ParsePortName(std::string_view Name, PortDevice& Device)
{
    std::size_t At = 0;
    if (!ReadNumber(Name, At, Device.Bus) || At == Name.size() || Name[At++] != '-')
        return false;
    for (unsigned Port = 0;;) {
        if (!ReadNumber(Name, At, Port) || Port == 0)
            return false;
        Device.Ports.push_back(Port);
        if (At == Name.size())
            break;
        if (Name[At++] != '.')
            return false;
    }
    Device.Name = Name;
    return true;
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
        if (ParsePortName(Name, Device)) {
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
    std::set<long> Buses;
    for (const Anchor& Item : Anchors)
        Buses.insert(Item.Bus);
    const auto Orphan = [&](const PortDevice& Device) { return Buses.count(static_cast<long>(Device.Bus)) == 0; };
    for (const PortDevice& Device : Devices) {
        if (!Orphan(Device))
            continue;
        std::string Path = sysfs::ReadLink(BusDir, Device.Name);
        if (!Path.empty())
            Anchors.push_back({std::move(Path), -1});
    }
    Devices.erase(std::remove_if(Devices.begin(), Devices.end(), Orphan), Devices.end());
}

// The path of a device on a port of the root hub at RootHub: "1-4.2" lies in 1-4, which lies in usb1.
std::string PathUnderHubs(const std::string& RootHub, const std::string& Name)
{
    std::string Path = RootHub;
    for (std::size_t Dot = Name.find('.'); Dot != std::string::npos; Dot = Name.find('.', Dot + 1))
        Path.append(1, '/').append(Name, 0, Dot);
    return Path.append(1, '/').append(Name);
}

// Puts the rest under their hubs: their paths, in the kernel's order, given the anchors in that order.
std::vector<std::string> PutUnderHubs(const std::vector<Anchor>& Anchors, std::vector<PortDevice>& Devices)
{
    std::map<long, std::size_t> RootHubs; // by bus
    for (std::size_t Index = 0; Index < Anchors.size(); ++Index)
        if (Anchors[Index].Bus >= 0)
            RootHubs.emplace(Anchors[Index].Bus, Index);
    for (PortDevice& Device : Devices)
        Device.RootHub = RootHubs.at(static_cast<long>(Device.Bus));
    std::sort(Devices.begin(), Devices.end());
    std::vector<std::string> Paths;
    Paths.reserve(Devices.size());
    for (const PortDevice& Device : Devices)
        Paths.push_back(PathUnderHubs(Anchors[Device.RootHub].Path, Device.Name));
    return Paths;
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
    ListControllers(Anchors);
    PlaceOrphans(Anchors, Devices);
    const auto ByPath = [](const Anchor& A, const Anchor& B) { return sysfs::KernelOrder(A.Path, B.Path); };
    std::sort(Anchors.begin(), Anchors.end(), ByPath);
    const std::vector<std::string> UnderHubs = PutUnderHubs(Anchors, Devices);
    // Both in the kernel's order: merged, each device in its place.
    std::vector<std::string> Placed;
    for (Anchor& Item : Anchors)
        Placed.push_back(std::move(Item.Path));
    std::merge(Placed.begin(), Placed.end(), UnderHubs.begin(), UnderHubs.end(), std::back_inserter(Paths),
               [](const std::string& A, const std::string& B) { return sysfs::KernelOrder(A, B); });
    Paths.erase(std::unique(Paths.begin(), Paths.end()), Paths.end()); // a device listed twice
    return true;
}

DWORD Describe(const SetupClass& /*Class*/, const std::string& Path, RunState& Run, std::string& Text)
{
    Text.clear();
    const std::string_view Name = sysfs::LastComponent(Path);
    if (PortDevice Port; ParsePortName(Name, Port)) {
        SysDevice Device(Path, "usb", "usb_device");
        return DescribeDevice(Device, Run, Text);
    }
    // The few others (root hubs, controllers, a device named otherwise) are told by their subsystem.
    SysDevice Device(Path);
    const std::string_view Subsystem = Device.Subsystem();
    if (unsigned Bus = 0; Subsystem == "usb" && !ParseRootHubName(Name, Bus))
        return DescribeDevice(Device, Run, Text);
    Text = rules::PciModel(Device, Run);
    if (!Device.WasRead() && !Device.Present())
        return ERROR_NO_SUCH_DEVINST;
    if (Text.empty())
        Text = Subsystem == "usb" ? "USB Root Hub" : Subsystem == "pci" ? "USB Host Controller" : "";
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
