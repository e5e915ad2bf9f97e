// A device's folder in sysfs, read straight from the files the kernel writes there.
#include "SysDevice.h"

#include "Parse.h"
#include "Sysfs.h"

#include <climits>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace winapi {

namespace {

constexpr std::string_view DevicesRoot = "/sys/devices/";

} // namespace

SysDevice::SysDevice(std::string Path, const char* Subsystem, const char* Devtype)
    : FPath(std::move(Path)), FInSysfs(std::string_view(FPath) == "/sys" || sysfs::IsUnder(FPath, "/sys/"))
{
    if (Subsystem != nullptr)
        FListedSubsystem = Subsystem;
    if (Devtype != nullptr)
        FDevtype = Devtype;
}

std::string_view SysDevice::Name() const
{
    return sysfs::LastComponent(FPath);
}

bool SysDevice::Present() const
{
    struct stat Info;
    if (!sysfs::IsUnder(FPath, DevicesRoot))
        return FInSysfs && ::stat(FPath.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
    char Path[PATH_MAX];
    return sysfs::JoinInto(FPath, "uevent", Path) && ::stat(Path, &Info) == 0;
}

std::string_view SysDevice::Subsystem()
{
    if (FListedSubsystem)
        return *FListedSubsystem;
    if (!FSubsystem)
        FSubsystem = std::string(sysfs::LastComponent(Link("subsystem")));
    return *FSubsystem;
}

std::string_view SysDevice::Devtype()
{
    return FDevtype ? *FDevtype : Uevent("DEVTYPE");
}

std::string_view SysDevice::Uevent(const char* Key)
{
    if (!FUevent)
        FUevent = ReadBinary("uevent");
    return parse::UeventField(*FUevent, Key);
}

std::string_view SysDevice::Dev()
{
    if (!FDev)
        FDev = ReadText("dev");
    return *FDev;
}

ssize_t SysDevice::Read(const char* Attribute, char* Buffer, std::size_t Size)
{
    char Path[PATH_MAX];
    if (!FInSysfs || !sysfs::JoinInto(FPath, Attribute, Path))
        return -1;
    return sysfs::ReadFile(Path, Buffer, Size);
}

std::string SysDevice::ReadBinary(const char* Attribute)
{
    char Page[sysfs::AttributeLimit];
    const ssize_t Got = Read(Attribute, Page, sizeof Page);
    return Got > 0 ? std::string(Page, static_cast<std::size_t>(Got)) : std::string();
}

std::string SysDevice::ReadText(const char* Attribute)
{
    char Page[sysfs::AttributeLimit];
    const ssize_t Got = Read(Attribute, Page, sizeof Page);
    return Got > 0 ? parse::Trim(std::string_view(Page, static_cast<std::size_t>(Got))) : std::string();
}

bool SysDevice::ReadHex(const char* Attribute, unsigned long& Value)
{
    char Text[64];
    const ssize_t Got = Read(Attribute, Text, sizeof Text);
    return Got > 0 && parse::Hex(std::string_view(Text, static_cast<std::size_t>(Got)), Value);
}

bool SysDevice::ReadDecimal(const char* Attribute, unsigned long long& Value)
{
    char Text[64];
    const ssize_t Got = Read(Attribute, Text, sizeof Text);
    return Got > 0 && parse::Decimal(std::string_view(Text, static_cast<std::size_t>(Got)), Value);
}

std::string SysDevice::Link(const char* Name) const
{
    return FInSysfs ? sysfs::ReadLink(FPath, Name) : std::string();
}

std::optional<SysDevice> SysDevice::Parent() const
{
    if (!sysfs::IsUnder(FPath, DevicesRoot))
        return std::nullopt;
    for (std::string_view Up = FPath;;) {
        Up = Up.substr(0, Up.rfind('/'));
        if (Up.size() <= DevicesRoot.size())
            return std::nullopt;
        char Uevent[PATH_MAX];
        if (sysfs::JoinInto(Up, "uevent", Uevent) && ::access(Uevent, F_OK) == 0)
            return SysDevice(std::string(Up));
    }
}

bool SysDevice::IsVirtual() const
{
    return sysfs::IsUnder(FPath, "/sys/devices/virtual/");
}

bool SysDevice::HasDriver()
{
    // The kernel names a bound driver both in the "driver" link and as DRIVER in the uevent file.
    return !Link("driver").empty() || !Uevent("DRIVER").empty();
}

} // namespace winapi
