// The usb bus read by name: the listing orders devices by the kernel's names and reads each file once,
// into a buffer on the stack, when the run asks for it.
#include "UsbBus.h"

#include "Device.h"
#include "Parse.h"
#include "Sysfs.h"

#include <algorithm>
#include <array>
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

// "<bus>-<port>[.<port>...]": a USB device other than a root hub, on bus Bus. Its interfaces have a
// colon in their names ("1-4:1.0").
bool IsPortDeviceName(std::string_view Name, unsigned& Bus)
{
    const char* P = Name.data();
    const char* const End = P + Name.size();
    unsigned Number = 0;
    while (P < End && P - Name.data() < 5 && *P >= '0' && *P <= '9')
        Number = Number * 10 + static_cast<unsigned>(*P++ - '0');
    if (P == Name.data() || End - P < 2 || *P != '-')
        return false;
    if (std::memchr(P, ':', static_cast<std::size_t>(End - P)) != nullptr)
        return false;
    Bus = Number;
    return true;
}

// The bytes of a device's name 4 bits each, in an order that keeps theirs: '-' < '.' < '0'...'9'.
// Any other byte is marked 0x10.
constexpr std::array<unsigned char, 256> PackedBytes = [] {
    std::array<unsigned char, 256> Table{};
    for (auto& Code : Table)
        Code = 0x10;
    Table['-'] = 1;
    Table['.'] = 2;
    for (int Digit = 0; Digit < 10; ++Digit)
        Table['0' + Digit] = static_cast<unsigned char>(3 + Digit);
    return Table;
}();

// A name's first 32 bytes packed, 16 a number, a shorter name first: two numbers that order as the
// bytes do. Exact when they hold the whole name: at most 32 bytes, all digits, dashes and dots, as the
// kernel writes them (five tiers of hubs make at most 17).
struct PackedName {
    std::uint64_t Key[2] = {0, 0};
    bool Exact = true;
};

PackedName Pack(std::string_view Name)
{
    PackedName Packed;
    unsigned Marks = 0;
    for (std::size_t Half = 0; Half < 2; ++Half) {
        const std::size_t Begin = Half * 16;
        const std::size_t End = Name.size() < Begin + 16 ? Name.size() : Begin + 16;
        std::uint64_t Key = 0;
        for (std::size_t I = Begin; I < End; ++I) {
            const unsigned Code = PackedBytes[static_cast<unsigned char>(Name[I])];
            Marks |= Code;
            Key = Key << 4 | (Code & 0xF);
        }
        const std::size_t Length = End > Begin ? End - Begin : 0;
        Packed.Key[Half] = Length == 0 || Length == 16 ? Key : Key << (4 * (16 - Length));
    }
    Packed.Exact = Name.size() <= 32 && (Marks & 0x10) == 0;
    return Packed;
}

// A device of a bus, kept by its name: its packed key, the whole name in the listing's text.
struct BusDevice {
    PackedName Name;
    unsigned Bus;
    std::uint32_t Offset;
    std::uint32_t Length;
};

struct Anchor {
    std::string Path;
    long Bus; // the root hub of this bus; -1 for a controller or a device listed by its link
};

// A hexadecimal attribute of the device in Dir, at most Max.
bool HexAttribute(std::string_view Dir, const char* Name, unsigned long Max, unsigned long& Value)
{
    char Text[64];
    const ssize_t Got = sysfs::ReadAttribute(Dir, Name, Text, sizeof Text);
    return Got > 0 && parse::Hex(std::string_view(Text, static_cast<std::size_t>(Got)), Value) && Value <= Max;
}

// The IDs from their attributes, for a uevent without them (or with them malformed).
bool IdsFromAttributes(std::string_view Dir, unsigned long& Vendor, unsigned long& Id)
{
    return HexAttribute(Dir, "idVendor", 0xFFFF, Vendor) && HexAttribute(Dir, "idProduct", 0xFFFF, Id);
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

bool ListDevices(std::vector<std::string>& Keys)
{
    Keys.clear();
    std::vector<Anchor> Anchors;
    ListControllers(Anchors);

    const std::string Dir = BusDirectory;
    std::vector<BusDevice> Devices;
    std::string Names;
    std::vector<long> Hubs;
    const bool Listed = sysfs::ForEachEntry(Dir, [&](int DirFd, const char* Entry) {
        const std::string_view Name = Entry;
        if (unsigned Bus = 0; IsPortDeviceName(Name, Bus)) {
            Devices.push_back(
                {Pack(Name), Bus, static_cast<std::uint32_t>(Names.size()), static_cast<std::uint32_t>(Name.size())});
            Names.append(Name);
            return;
        }
        if (Name.find(':') != std::string_view::npos)
            return; // the interfaces
        // A root hub, or an entry named otherwise, placed by where its link leads.
        unsigned long long Number = 0;
        const bool Hub = IsNumbered(Name, "usb") && parse::Decimal(Name.substr(3), Number) && Number < 100000;
        std::string Target = sysfs::ResolveLink(Dir, DirFd, Entry);
        if (Target.empty())
            return;
        Anchors.push_back({std::move(Target), Hub ? static_cast<long>(Number) : -1});
        if (Hub)
            Hubs.push_back(static_cast<long>(Number));
    });
    if (!Listed && !sysfs::Readable())
        return false;
    // A device whose root hub was not listed (it went as the listing ran) is placed by its link too.
    std::sort(Hubs.begin(), Hubs.end());
    const auto Orphan = [&](const BusDevice& Device) {
        if (std::binary_search(Hubs.begin(), Hubs.end(), static_cast<long>(Device.Bus)))
            return false;
        std::string Target =
            sysfs::ResolveLink(Dir, AT_FDCWD, (Dir + "/" + Names.substr(Device.Offset, Device.Length)).c_str());
        if (!Target.empty())
            Anchors.push_back({std::move(Target), -1});
        return true;
    };
    Devices.erase(std::remove_if(Devices.begin(), Devices.end(), Orphan), Devices.end());

    std::sort(Devices.begin(), Devices.end(), [&Names](const BusDevice& A, const BusDevice& B) {
        if (A.Bus != B.Bus)
            return A.Bus < B.Bus;
        if (A.Name.Exact && B.Name.Exact)
            return A.Name.Key[0] != B.Name.Key[0] ? A.Name.Key[0] < B.Name.Key[0] : A.Name.Key[1] < B.Name.Key[1];
        return std::string_view(Names).substr(A.Offset, A.Length) < std::string_view(Names).substr(B.Offset, B.Length);
    });
    std::sort(Anchors.begin(), Anchors.end(), [](const Anchor& A, const Anchor& B) { return A.Path < B.Path; });

    Keys.reserve(Anchors.size() + Devices.size());
    for (Anchor& Item : Anchors) {
        if (!Keys.empty() && Keys.back() == Item.Path)
            continue; // one device listed twice
        Keys.push_back(Item.Path);
        if (Item.Bus < 0)
            continue;
        // Root hubs in path order need not be in the order of their numbers (usb10 before usb2).
        auto Next = std::lower_bound(Devices.begin(), Devices.end(), static_cast<unsigned>(Item.Bus),
                                     [](const BusDevice& Device, unsigned Bus) { return Device.Bus < Bus; });
        for (; Next != Devices.end() && static_cast<long>(Next->Bus) == Item.Bus; ++Next)
            Keys.emplace_back(Names, Next->Offset, Next->Length);
    }
    return true;
}

bool DeviceName(std::string_view Dir, rules::RunState& Run, std::string& Name, unsigned long* Class)
{
    Name.clear();
    if (Class != nullptr)
        *Class = 0;
    char Text[sysfs::AttributeLimit];
    const ssize_t ProductLength = sysfs::ReadAttribute(Dir, "product", Text, sizeof Text);
    const std::string_view Product =
        parse::TrimmedView(std::string_view(Text, ProductLength > 0 ? static_cast<std::size_t>(ProductLength) : 0));

    // The IDs from the uevent, else from their attributes.
    char Buffer[sysfs::AttributeLimit];
    const ssize_t UeventLength = sysfs::ReadAttribute(Dir, "uevent", Buffer, sizeof Buffer);
    if (UeventLength < 0 && ProductLength < 0)
        return false;
    const std::string_view Uevent(Buffer, UeventLength > 0 ? static_cast<std::size_t>(UeventLength) : 0);
    unsigned long Vendor = 0;
    unsigned long Id = 0;
    const bool HaveIds = parse::UsbProductIds(parse::UeventField(Uevent, "PRODUCT"), Vendor, Id) ||
                         IdsFromAttributes(Dir, Vendor, Id);

    // The device's own string, unless it is a shorter form of the hwdb's model ("MiniPro" of "Xperia
    // Mini Pro"), as the full ATA model is taken where it extends the cut one.
    static const std::string NoModel;
    const std::string& Model = HaveIds ? Run.UsbModel(static_cast<std::uint32_t>(Vendor << 16 | Id)) : NoModel;
    if (Product.empty() || parse::NameHolds(Model, Product))
        Name.assign(Model.empty() ? Product : std::string_view(Model));
    else
        Name.assign(Product);
    // The class, from the uevent too, for a device without a name.
    if (Class != nullptr && Name.empty() && !parse::UsbTypeClass(parse::UeventField(Uevent, "TYPE"), *Class) &&
        !HexAttribute(Dir, "bDeviceClass", ~0UL, *Class))
        *Class = 0;
    return true;
}

bool DeviceIds(std::string_view Dir, unsigned long& Vendor, unsigned long& Id)
{
    char Uevent[sysfs::AttributeLimit];
    const ssize_t Got = sysfs::ReadAttribute(Dir, "uevent", Uevent, sizeof Uevent);
    return (Got > 0 &&
            parse::UsbProductIds(parse::UeventField(std::string_view(Uevent, static_cast<std::size_t>(Got)), "PRODUCT"),
                                 Vendor, Id)) ||
           IdsFromAttributes(Dir, Vendor, Id);
}

namespace {

// A device's own name, else the class's texts for a hub, a composite device or any other.
DWORD DescribeDevice(std::string_view Path, rules::RunState& Run, std::string& Text)
{
    unsigned long Class = 0;
    if (!DeviceName(Path, Run, Text, &Class))
        return ERROR_NO_SUCH_DEVINST;
    if (!Text.empty())
        return ERROR_SUCCESS;
    char Count[64];
    const ssize_t Got = Class == HubClass ? -1 : sysfs::ReadAttribute(Path, "bNumInterfaces", Count, sizeof Count);
    unsigned long long Interfaces = 0;
    const bool Composite =
        Got > 0 && parse::Decimal(std::string_view(Count, static_cast<std::size_t>(Got)), Interfaces) && Interfaces > 1;
    Text = Class == HubClass ? "Generic USB Hub" : Composite ? "USB Composite Device" : "";
    return ERROR_SUCCESS;
}

} // namespace

DWORD Describe(const std::string& Key, rules::RunState& Run, std::string& Text)
{
    Text.clear();
    const std::string_view Name = LastComponent(Key);
    if (unsigned Bus = 0; IsPortDeviceName(Name, Bus)) {
        if (Name.size() != Key.size())
            return DescribeDevice(Key, Run, Text); // placed by its link
        // Found by its name in the bus's directory, where the kernel links it.
        char Dir[sizeof BusDirectory + 256];
        if (Name.size() >= 256)
            return ERROR_NO_SUCH_DEVINST;
        std::memcpy(Dir, BusDirectory, sizeof BusDirectory - 1);
        Dir[sizeof BusDirectory - 1] = '/';
        std::memcpy(Dir + sizeof BusDirectory, Name.data(), Name.size());
        return DescribeDevice(std::string_view(Dir, sizeof BusDirectory + Name.size()), Run, Text);
    }
    const std::string& Path = Key;
    // The few others (root hubs, controllers, a device named otherwise) are told by their subsystem.
    SysDevice Device(Path);
    const std::string_view Subsystem = Device.Subsystem();
    if (Subsystem == "usb" && !IsNumbered(Name, "usb"))
        return DescribeDevice(Path, Run, Text);
    Text = rules::PciModel(Device, Run);
    if (!Device.WasRead() && !Device.Present())
        return ERROR_NO_SUCH_DEVINST;
    if (Text.empty())
        Text = Subsystem == "usb" ? "USB Root Hub" : Subsystem == "pci" ? "USB Host Controller" : "";
    return ERROR_SUCCESS;
}

} // namespace winapi::usb
