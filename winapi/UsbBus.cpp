// The usb bus read by name: the listing orders devices by the kernel's names and reads each file once,
// into a buffer on the stack, when the run asks for it.
#include "UsbBus.h"

#include "Device.h"
#include "Parse.h"
#include "Sysfs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <fcntl.h>

namespace winapi::usb {

namespace {

using parse::IsNumbered;

constexpr unsigned long HubClass = 0x09;
constexpr char BusDirectory[] = "/sys/bus/usb/devices";

std::string_view LastComponent(std::string_view Path)
{
    const std::size_t Slash = Path.rfind('/');
    return Slash == std::string_view::npos ? Path : Path.substr(Slash + 1);
}

// Whether a name of the bus other than an interface's is "<bus>-<port>[.<port>...]": a USB device
// other than a root hub, on bus Bus, at the ports Ports (what follows the dash).
bool IsPortName(std::string_view Name, unsigned& Bus, std::string_view& Ports)
{
    unsigned Number = 0;
    std::size_t Digits = 0;
    for (; Digits < Name.size() && Digits < 5; ++Digits) {
        const unsigned Digit = static_cast<unsigned char>(Name[Digits]) - unsigned{'0'};
        if (Digit > 9)
            break;
        Number = Number * 10 + Digit;
    }
    if (Digits == 0 || Digits + 2 > Name.size() || Name[Digits] != '-')
        return false;
    Bus = Number;
    Ports = Name.substr(Digits + 1);
    return true;
}

// A USB device other than a root hub, on bus Bus. Its interfaces have a colon in their names
// ("1-4:1.0").
bool IsPortDeviceName(std::string_view Name, unsigned& Bus)
{
    std::string_view Ports;
    return std::memchr(Name.data(), ':', Name.size()) == nullptr && IsPortName(Name, Bus, Ports);
}

// A device of a bus as the sort sees it, two numbers that order as (bus, name) do: the bus and the
// first 13 bytes of the name after "<bus>-" 4 bits each in High, the next 8 in Low above the device's
// index in the listing. Each byte is coded as its distance from ',' ('-' 1, '.' 2, '0' to '9' 4 to 13),
// which keeps their order, and the bytes past the name's end as 0, so a shorter name comes first.
struct SortKey {
    std::uint64_t High;
    std::uint64_t Low;

    std::uint32_t Index() const { return static_cast<std::uint32_t>(Low); }
    bool operator<(const SortKey& Other) const { return High != Other.High ? High < Other.High : Low < Other.Low; }
};

constexpr std::size_t HighBytes = 13;
constexpr std::size_t LowBytes = 8;

constexpr std::uint64_t EachByte(std::uint8_t Value)
{
    return 0x0101010101010101u * Value;
}

// Eight bytes as one number, the first one highest (written out, so that the compiler makes it one load
// and, on a little-endian machine, one byte swap).
std::uint64_t BigEndian(const unsigned char* B)
{
    return std::uint64_t{B[0]} << 56 | std::uint64_t{B[1]} << 48 | std::uint64_t{B[2]} << 40 |
           std::uint64_t{B[3]} << 32 | std::uint64_t{B[4]} << 24 | std::uint64_t{B[5]} << 16 |
           std::uint64_t{B[6]} << 8 | std::uint64_t{B[7]};
}

// The codes of eight bytes at once, the first one highest, when the first Named are '-', '.' or digits
// and the rest are ',' (what the name is padded with); false otherwise.
bool PackWord(std::uint64_t Word, std::size_t Named, std::uint32_t& Codes)
{
    constexpr std::uint64_t Top = EachByte(0x80);
    // Below 0x80, so no byte's sum below carries into the next; at most '9'; and the named bytes,
    // and those alone, from '-' up.
    const std::uint64_t NamedTops = Named == 0 ? 0 : Top << (8 * (8 - Named));
    if ((Word & Top) != 0 || ((Word + EachByte(0x80 - 0x3A)) & Top) != 0 ||
        ((Word + EachByte(0x80 - 0x2D)) & Top) != NamedTops)
        return false;
    std::uint64_t Nibbles = Word - EachByte(','); // every byte is ',' or above: nothing borrows
    Nibbles = (Nibbles | Nibbles >> 4) & 0x00FF00FF00FF00FFu;
    Nibbles = (Nibbles | Nibbles >> 8) & 0x0000FFFF0000FFFFu;
    Codes = static_cast<std::uint32_t>(Nibbles | Nibbles >> 16);
    return true;
}

// The sort key of device Index of bus Bus, whose name goes on after the dash with Ports. False (the
// key then holds only the index) where it cannot hold the name whole: a bus from 4096, more than 21
// bytes after the dash, or a byte other than a digit, a dash or a dot (none of which the kernel
// writes); the listing is then sorted by the names themselves.
bool Pack(unsigned Bus, std::string_view Ports, std::uint32_t Index, SortKey& Key)
{
    Key = {0, Index};
    if (Bus >= 4096 || Ports.size() > HighBytes + LowBytes)
        return false;
    unsigned char Bytes[24];
    std::memset(Bytes, ',', sizeof Bytes);
    std::memcpy(Bytes, Ports.data(), Ports.size());
    std::uint32_t Codes[3] = {};
    for (std::size_t Word = 0; Word * 8 < Ports.size(); ++Word) {
        const std::size_t Named = std::min<std::size_t>(Ports.size() - Word * 8, 8);
        if (!PackWord(BigEndian(Bytes + Word * 8), Named, Codes[Word]))
            return false;
    }
    // Bytes 0-12 (8 and 5 codes) in High, 13-20 (3 and 5) in Low.
    Key.High = static_cast<std::uint64_t>(Bus) << 52 | static_cast<std::uint64_t>(Codes[0]) << 20 | Codes[1] >> 12;
    const std::uint64_t Rest = static_cast<std::uint64_t>(Codes[1] & 0xFFF) << 20 | Codes[2] >> 12;
    Key.Low = Rest << 32 | Index;
    return true;
}

// A device of a bus: its bus, and where its name is stored in the listing's keys.
struct BusDevice {
    unsigned Bus;
    std::uint32_t Offset;
    std::uint32_t Length;
};

struct Anchor {
    std::string Path;
    long Bus; // the root hub of this bus; -1 for a controller or a device listed by its link
};

// A hexadecimal attribute of the device in Dir (relative to At), at most Max.
bool HexAttribute(std::string_view Dir, const char* Name, unsigned long Max, unsigned long& Value, int At = AT_FDCWD)
{
    char Text[64];
    const ssize_t Got = sysfs::ReadAttribute(Dir, Name, Text, sizeof Text, At);
    return Got > 0 && parse::Hex(std::string_view(Text, static_cast<std::size_t>(Got)), Value) && Value <= Max;
}

// A USB device's device descriptor, the head of the descriptors file the kernel writes for every one.
// False where a tree lacks it or holds a short one.
bool ReadDescriptor(std::string_view Dir, parse::UsbDescriptor& Device, int At)
{
    char Bytes[18];
    const ssize_t Got = sysfs::ReadAttribute(Dir, "descriptors", Bytes, sizeof Bytes, At);
    return Got > 0 && parse::UsbDeviceDescriptor(std::string_view(Bytes, static_cast<std::size_t>(Got)), Device);
}

// A USB device's IDs from their attributes. False without them.
bool ReadIdAttributes(std::string_view Dir, parse::UsbDescriptor& Device, int At)
{
    return HexAttribute(Dir, "idVendor", 0xFFFF, Device.Vendor, At) &&
           HexAttribute(Dir, "idProduct", 0xFFFF, Device.Id, At);
}

// The PCI devices of class 0C03 (USB host controllers).
void ListControllers(std::vector<Anchor>& Anchors)
{
    const std::string Dir = "/sys/bus/pci/devices";
    sysfs::ForEachEntry(Dir, [&](int DirFd, const char* Name) {
        char Text[64];
        const ssize_t Got = sysfs::ReadAttribute(Dir + "/" + Name, "class", Text, sizeof Text);
        unsigned long Class = 0;
        if (Got <= 0 || !parse::Hex(std::string_view(Text, static_cast<std::size_t>(Got)), Class) ||
            (Class >> 8) != 0x0C03)
            return;
        std::string Target = sysfs::ResolveLink(Dir, DirFd, Name);
        if (!Target.empty())
            Anchors.push_back({std::move(Target), -1});
    });
}

} // namespace

bool ListDevices(DeviceKeys& Keys, rules::RunState& Run)
{
    Keys.clear();
    std::vector<Anchor> Anchors;
    ListControllers(Anchors);

    // The devices on ports, their names stored in Keys as they are read and made keys in order at the end.
    const std::string Dir = BusDirectory;
    rules::RunState::ListingSize& Last = Run.LastUsbListing();
    std::vector<BusDevice> Devices;
    std::vector<SortKey> Order;
    Devices.reserve(Last.Devices);
    Order.reserve(Last.Devices);
    Keys.reserve(0, Last.Bytes);
    bool Packed = true;
    std::vector<bool> HasHub; // by bus number
    const bool Listed = sysfs::ForEachEntry(Dir, [&](int DirFd, const char* Entry) {
        if (std::strchr(Entry, ':') != nullptr)
            return; // an interface, as most entries are: told before the name's length is taken
        const std::string_view Name = Entry;
        unsigned Bus = 0;
        if (std::string_view Ports; IsPortName(Name, Bus, Ports)) {
            const auto Index = static_cast<std::uint32_t>(Devices.size());
            Order.emplace_back();
            Packed = Pack(Bus, Ports, Index, Order.back()) && Packed;
            Devices.push_back(
                {Bus, static_cast<std::uint32_t>(Keys.store(Name)), static_cast<std::uint32_t>(Name.size())});
            return;
        }
        // A root hub, or an entry named otherwise, placed by where its link leads.
        unsigned long long Number = 0;
        const bool Hub = IsNumbered(Name, "usb") && parse::Decimal(Name.substr(3), Number) && Number < 100000;
        std::string Target = sysfs::ResolveLink(Dir, DirFd, Entry);
        if (Target.empty())
            return;
        Anchors.push_back({std::move(Target), Hub ? static_cast<long>(Number) : -1});
        if (Hub) {
            if (Number >= HasHub.size())
                HasHub.resize(Number + 1);
            HasHub[Number] = true;
        }
    });
    if (!Listed && !sysfs::Readable())
        return false;
    const auto NameOf = [&](const SortKey& Key) {
        const BusDevice& Device = Devices[Key.Index()];
        return Keys.stored(Device.Offset, Device.Length);
    };
    const auto BusOf = [&](const SortKey& Key) { return Devices[Key.Index()].Bus; };

    if (Packed) {
        std::sort(Order.begin(), Order.end());
    } else {
        std::sort(Order.begin(), Order.end(), [&](const SortKey& A, const SortKey& B) {
            return BusOf(A) != BusOf(B) ? BusOf(A) < BusOf(B) : NameOf(A) < NameOf(B);
        });
    }
    // The devices of a bus whose root hub was not listed (it went as the listing ran) are placed by their
    // links too; the others follow their hub.
    const auto BusEnd = [&](std::vector<SortKey>::iterator From) {
        return std::upper_bound(From, Order.end(), BusOf(*From),
                                [&](unsigned Bus, const SortKey& Key) { return Bus < BusOf(Key); });
    };
    for (auto First = Order.begin(); First != Order.end();) {
        const auto End = BusEnd(First);
        if (const unsigned Bus = BusOf(*First); Bus >= HasHub.size() || !HasHub[Bus]) {
            for (; First != End; ++First) {
                std::string Target =
                    sysfs::ResolveLink(Dir, AT_FDCWD, (Dir + "/" + std::string(NameOf(*First))).c_str());
                if (!Target.empty())
                    Anchors.push_back({std::move(Target), -1});
            }
        }
        First = End;
    }
    std::sort(Anchors.begin(), Anchors.end(), [](const Anchor& A, const Anchor& B) { return A.Path < B.Path; });

    Keys.reserve(Anchors.size() + Order.size());
    for (const Anchor& Item : Anchors) {
        if (!Keys.empty() && Keys.back() == Item.Path)
            continue; // one device listed twice
        Keys.push_back(Item.Path);
        if (Item.Bus < 0)
            continue;
        // Root hubs in path order need not be in the order of their numbers (usb10 before usb2).
        const auto Bus = static_cast<unsigned>(Item.Bus);
        auto Next = std::lower_bound(Order.begin(), Order.end(), Bus,
                                     [&](const SortKey& Key, unsigned B) { return BusOf(Key) < B; });
        for (; Next != Order.end() && BusOf(*Next) == Bus; ++Next) {
            const BusDevice& Device = Devices[Next->Index()];
            Keys.add(Device.Offset, Device.Length);
        }
    }
    Last = {Order.size(), Keys.bytes()};
    return true;
}

bool DeviceName(std::string_view Dir, rules::RunState& Run, std::string& Name, unsigned long* Class, int At)
{
    Name.clear();
    if (Class != nullptr)
        *Class = 0;
    // The descriptor first: the kernel makes the product attribute only for a device whose descriptor
    // names a product string, so a device without one costs a single read.
    parse::UsbDescriptor Device{};
    const bool Described = ReadDescriptor(Dir, Device, At);
    char Text[sysfs::AttributeLimit];
    const ssize_t ProductLength =
        !Described || Device.ProductString != 0 ? sysfs::ReadAttribute(Dir, "product", Text, sizeof Text, At) : -1;
    const std::string_view Product =
        ProductLength > 0 ? parse::TrimmedView(std::string_view(Text, static_cast<std::size_t>(ProductLength)))
                          : std::string_view();
    const bool HaveIds = Described || ReadIdAttributes(Dir, Device, At);
    // Gone, unless what was read came from it or it still has its uevent file.
    if (!HaveIds && ProductLength < 0 && sysfs::ReadAttribute(Dir, "uevent", Text, 1, At) < 0)
        return false;

    // The device's own string, unless it is a shorter form of the hwdb's model ("MiniPro" of "Xperia
    // Mini Pro"), as the full ATA model is taken where it extends the cut one.
    static const std::string NoModel;
    const std::string& Model =
        HaveIds ? Run.UsbModel(static_cast<std::uint32_t>(Device.Vendor << 16 | Device.Id)) : NoModel;
    // Appended to the cleared name: its buffer, kept from the last device, is reused as it stands.
    if (Product.empty() || parse::NameHolds(Model, Product))
        Name.append(Model.empty() ? Product : std::string_view(Model));
    else
        Name.append(Product);
    // The class, for a device without a name: from the descriptor, else from its attribute.
    if (Class != nullptr && Name.empty()) {
        if (!Described && !HexAttribute(Dir, "bDeviceClass", 0xFF, Device.Class, At))
            Device.Class = 0;
        *Class = Device.Class;
    }
    return true;
}

bool DeviceIds(std::string_view Dir, unsigned long& Vendor, unsigned long& Id)
{
    parse::UsbDescriptor Device{};
    if (!ReadDescriptor(Dir, Device, AT_FDCWD) && !ReadIdAttributes(Dir, Device, AT_FDCWD))
        return false;
    Vendor = Device.Vendor;
    Id = Device.Id;
    return true;
}

namespace {

// A device's own name, else the class's texts for a hub, a composite device or any other.
DWORD DescribeDevice(std::string_view Path, rules::RunState& Run, std::string& Text, int At = AT_FDCWD)
{
    unsigned long Class = 0;
    if (!DeviceName(Path, Run, Text, &Class, At))
        return ERROR_NO_SUCH_DEVINST;
    if (!Text.empty())
        return ERROR_SUCCESS;
    char Count[64];
    const ssize_t Got = Class == HubClass ? -1 : sysfs::ReadAttribute(Path, "bNumInterfaces", Count, sizeof Count, At);
    unsigned long long Interfaces = 0;
    const bool Composite =
        Got > 0 && parse::Decimal(std::string_view(Count, static_cast<std::size_t>(Got)), Interfaces) && Interfaces > 1;
    Text = Class == HubClass ? "Generic USB Hub" : Composite ? "USB Composite Device" : "";
    return ERROR_SUCCESS;
}

} // namespace

DWORD Describe(std::string_view Key, rules::RunState& Run, std::string& Text)
{
    Text.clear();
    if (Key.empty())
        return ERROR_NO_SUCH_DEVINST;
    if (Key.front() != '/') {
        // A device on a port, keyed by its name (every other key is an absolute path): read through its
        // link in the bus's directory. Keys are the listing's own, never a caller's.
        const int BusDir = Run.UsbBus().Fd(BusDirectory);
        if (BusDir >= 0)
            return DescribeDevice(Key, Run, Text, BusDir);
        return DescribeDevice(std::string(BusDirectory) + "/" + std::string(Key), Run, Text);
    }
    const std::string_view Name = LastComponent(Key);
    if (unsigned Bus = 0; IsPortDeviceName(Name, Bus))
        return DescribeDevice(Key, Run, Text); // placed by its link
    // The few others (root hubs, controllers, a device named otherwise) are told by their subsystem.
    SysDevice Device{std::string(Key)};
    const std::string_view Subsystem = Device.Subsystem();
    if (Subsystem == "usb" && !IsNumbered(Name, "usb"))
        return DescribeDevice(Key, Run, Text);
    Text = rules::PciModel(Device, Run);
    if (!Device.WasRead() && !Device.Present())
        return ERROR_NO_SUCH_DEVINST;
    if (Text.empty())
        Text = Subsystem == "usb" ? "USB Root Hub" : Subsystem == "pci" ? "USB Host Controller" : "";
    return ERROR_SUCCESS;
}

} // namespace winapi::usb
