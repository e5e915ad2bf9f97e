// A device's directory in sysfs, read straight from the files the kernel writes there.
#include "Device.h"

#include "Sysfs.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace winapi {

namespace {

constexpr std::string_view DevicesRoot = "/sys/devices/";

// Asked for every read of an attribute: compared in place rather than through the string's compare,
// which measures its argument first.
bool IsUnder(std::string_view Path, std::string_view Root)
{
    return Path.size() > Root.size() && std::memcmp(Path.data(), Root.data(), Root.size()) == 0;
}

} // namespace

std::string_view SysDevice::Name() const
{
    const std::string_view Path = FPath;
    const std::size_t Slash = Path.rfind('/');
    return Slash == std::string_view::npos ? Path : Path.substr(Slash + 1);
}

bool SysDevice::InSysfs() const
{
    return IsUnder(FPath, "/sys/");
}

bool SysDevice::At(const char* Name, char (&Path)[PATH_MAX]) const
{
    const std::size_t NameLength = std::strlen(Name);
    if (!InSysfs() || FPath.size() + 1 + NameLength >= sizeof Path)
        return false;
    std::memcpy(Path, FPath.data(), FPath.size());
    Path[FPath.size()] = '/';
    std::memcpy(Path + FPath.size() + 1, Name, NameLength + 1);
    return true;
}

bool SysDevice::Present() const
{
    struct stat Info;
    if (!IsUnder(FPath, DevicesRoot))
        return InSysfs() && ::stat(FPath.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
    char Path[PATH_MAX];
    return At("uevent", Path) && ::stat(Path, &Info) == 0;
}

void SysDevice::KnowSubsystem(const std::string& Name)
{
    if (!FFacts.Subsystem)
        FFacts.Subsystem = Name;
}

void SysDevice::KnowDevtype(const char* Devtype)
{
    if (FFacts.Devtype == nullptr)
        FFacts.Devtype = Devtype;
}

std::string_view SysDevice::Devtype()
{
    return FFacts.Devtype != nullptr ? std::string_view(FFacts.Devtype) : Uevent("DEVTYPE");
}

std::string_view SysDevice::Subsystem()
{
    if (!FFacts.Subsystem) {
        std::string Name;
        char Path[PATH_MAX];
        char Target[PATH_MAX];
        const ssize_t Length = At("subsystem", Path) ? ::readlink(Path, Target, sizeof Target - 1) : -1;
        if (Length > 0) {
            const std::string_view To(Target, static_cast<std::size_t>(Length));
            const std::size_t Slash = To.rfind('/');
            Name = std::string(Slash == std::string_view::npos ? To : To.substr(Slash + 1));
        }
        FFacts.Subsystem = std::move(Name);
    }
    return *FFacts.Subsystem;
}

std::string_view SysDevice::Uevent(const char* Key)
{
    if (!FFacts.Uevent)
        FFacts.Uevent = Read("uevent");
    return parse::UeventField(*FFacts.Uevent, Key);
}

std::string_view SysDevice::Dev()
{
    if (!FFacts.Dev)
        FFacts.Dev = ReadText("dev");
    return *FFacts.Dev;
}

std::string SysDevice::Read(const char* Attribute)
{
    if (!InSysfs())
        return {};
    char Page[sysfs::AttributeLimit];
    const ssize_t Got = sysfs::ReadAttribute(FPath, Attribute, Page, sizeof Page);
    if (Got < 0)
        return {};
    ++FReads;
    return std::string(Page, static_cast<std::size_t>(Got));
}

std::string SysDevice::ReadText(const char* Attribute)
{
    std::string Text = Read(Attribute);
    const std::string_view Kept = parse::TrimmedView(Text);
    const auto First = static_cast<std::size_t>(Kept.data() - Text.data());
    Text.erase(First + Kept.size());
    Text.erase(0, First);
    return Text;
}

std::string SysDevice::ReadBinary(const char* Attribute)
{
    return Read(Attribute);
}

bool SysDevice::ReadHex(const char* Attribute, unsigned long& Value)
{
    return parse::Hex(Read(Attribute), Value);
}

bool SysDevice::ReadDecimal(const char* Attribute, unsigned long long& Value)
{
    return parse::Decimal(Read(Attribute), Value);
}

std::optional<SysDevice> SysDevice::Parent() const
{
    // Each directory above is asked for its uevent file in a buffer of its own path; only the one that
    // has it becomes a string.
    char Path[PATH_MAX];
    if (!IsUnder(FPath, DevicesRoot) || FPath.size() + sizeof "/uevent" > sizeof Path)
        return std::nullopt;
    std::memcpy(Path, FPath.data(), FPath.size());
    for (std::size_t Length = FPath.size();;) {
        while (Length > 0 && Path[Length - 1] != '/')
            --Length;
        if (Length == 0)
            return std::nullopt;
        --Length; // the slash
        if (Length <= DevicesRoot.size())
            return std::nullopt;
        std::memcpy(Path + Length, "/uevent", sizeof "/uevent");
        if (::access(Path, F_OK) == 0)
            return SysDevice(std::string(Path, Length));
    }
}

bool SysDevice::IsVirtual() const
{
    static const std::string_view Virtual = "/sys/devices/virtual/";
    return FPath.size() > Virtual.size() && std::string_view(FPath).substr(0, Virtual.size()) == Virtual;
}

bool SysDevice::HasDriver()
{
    // The kernel names a bound driver both in the "driver" link and as DRIVER in the uevent file.
    char Path[PATH_MAX];
    char Target[PATH_MAX];
    return (At("driver", Path) && ::readlink(Path, Target, sizeof Target) > 0) || !Uevent("DRIVER").empty();
}

} // namespace winapi
