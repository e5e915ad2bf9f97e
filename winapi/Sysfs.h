// Bounded reads of files in sysfs and /proc, and where sysfs lists its devices.
#pragma once

#include <climits>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory_resource>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace winapi::sysfs {

// A sysfs attribute is at most a page; anything longer is cut off rather than read on and on.
constexpr std::size_t AttributeLimit = 4096;
// /proc/cpuinfo grows with the number of CPUs; mountinfo with the mounts.
constexpr std::size_t ProcFileLimit = 4 * 1024 * 1024;

// The first Limit bytes of the file at Path, as they are (binary safe). False when it cannot be read.
bool ReadFile(const std::string& Path, std::string& Content, std::size_t Limit);

// The same for a file already open; the descriptor stays open.
bool ReadOpenFile(int Fd, std::string& Content, std::size_t Limit);

// The file at Path (relative to the open directory At, or to the working directory with AT_FDCWD) into
// Buffer: one open, one read of at most Size bytes (Size up to AttributeLimit). The kernel hands an
// attribute out whole in the first read of a page (a text attribute is formatted into one page, a binary
// one gives what it has up to the count asked), so one read is all; ReadOpenFile needs a second to see
// the end. The bytes read, or -1 when it cannot be read.
ssize_t ReadFileAt(int At, const char* Path, char* Buffer, std::size_t Size);

// The same for the attribute Name of the device directory Dir. Inline, so that a name written out in
// the call ("product") is copied as a constant.
inline ssize_t ReadAttribute(std::string_view Dir, std::string_view Name, char* Buffer, std::size_t Size,
                             int At = AT_FDCWD)
{
    char Path[PATH_MAX];
    if (Dir.size() + 1 + Name.size() >= sizeof Path)
        return -1;
    std::memcpy(Path, Dir.data(), Dir.size());
    Path[Dir.size()] = '/';
    std::memcpy(Path + Dir.size() + 1, Name.data(), Name.size());
    Path[Dir.size() + 1 + Name.size()] = '\0';
    return ReadFileAt(At, Path, Buffer, Size);
}

// A directory held open by its owner from the first time it is asked for until the owner goes, looked
// at again when the owner says so: where its path leads elsewhere now (another mount, a new test bed),
// it is opened anew.
class OpenDirectory {
public:
    OpenDirectory() = default;
    ~OpenDirectory();
    OpenDirectory(const OpenDirectory&) = delete;
    OpenDirectory& operator=(const OpenDirectory&) = delete;

    // -1 when it cannot be opened. Asked once a device, so the answer already checked is given inline.
    int Fd(const char* Path) { return FChecked && FFd >= 0 ? FFd : Open(Path); }
    void Recheck() { FChecked = false; }

private:
    int Open(const char* Path);

    int FFd = -1;
    bool FChecked = false;
};

// Dir/Name as text: cut at the first NUL, leading and trailing white space removed. Empty when missing.
std::string ReadText(const std::string& Dir, const char* Name);

// Calls Entry(DirFd, Name) for every entry of the directory Dir but those whose names start with a dot
// ("." and ".."), with Dir open as DirFd. False when Dir cannot be opened.
template <class F> bool ForEachEntry(const std::string& Dir, F&& Entry)
{
    DIR* Listing = ::opendir(Dir.c_str());
    if (Listing == nullptr)
        return false;
    const int DirFd = ::dirfd(Listing);
    while (const dirent* Found = ::readdir(Listing))
        if (Found->d_name[0] != '.')
            Entry(DirFd, static_cast<const char*>(Found->d_name));
    ::closedir(Listing);
    return true;
}

// Where the entry Name of the listing Dir (open as DirFd) leads, as LinkTarget makes it; empty when the
// entry is no link.
std::string ResolveLink(const std::string& Dir, int DirFd, const char* Name);

// Where a link in the directory Dir leads, given its target: made absolute and normal
// ("../../../devices/pci0000:00/usb1" in /sys/bus/usb/devices is "/sys/devices/pci0000:00/usb1").
std::string LinkTarget(const std::string& Dir, std::string_view To);

// A device as a subsystem's listing names it: its sysfs path, the subsystem it was listed under and,
// where the entry's name alone tells it, its device type (nullptr when only its uevent can). The path
// lives as long as the listing that holds it.
struct ListedDevice {
    std::string_view Syspath;
    const char* Subsystem;
    const char* Devtype = nullptr;
};

// What ListDevices finds. The paths are kept in blocks of the listing's own rather than in a string
// each: a listing of thousands of devices makes a few allocations, not thousands.
class DeviceListing {
public:
    std::vector<ListedDevice> Devices;

    // A copy of Path that lives as long as the listing.
    std::string_view Store(std::string_view Path);

private:
    std::pmr::monotonic_buffer_resource FPaths;
};

// The device type the kernel's naming gives an entry of /sys/bus/usb/devices: an interface is
// "<device>:<configuration>.<interface>", and nothing else on the bus has a colon in its name; the rest
// are devices ("usb1", "1-4.2"). nullptr for any other listing, whose names say nothing of the type.
const char* DevtypeByName(const char* Subsystem, bool BusListing, const char* Name);

// The device type a block device's path shows: a whole disk stands in a "block" directory
// (.../block/sda), a partition in its disk's (.../block/sda/sda1). nullptr for any other path, and for
// any path outside /sys/devices.
const char* BlockDevtype(std::string_view Syspath);

// Which listed entries are worth a look, from the device type their name tells (nullptr where it tells
// none); an entry it refuses is skipped before its link is even read.
using ListingFilter = bool (*)(const char* Devtype);

// Whether /sys can be read at all: without it a listing fails rather than finding nothing.
bool Readable();

// The devices of these subsystems that pass Keep (all when it is nullptr), sorted by path, each once.
// False when /sys cannot be read.
bool ListDevices(const std::vector<const char*>& Subsystems, DeviceListing& Listing, ListingFilter Keep = nullptr);

// The sysfs path of the device Name of a bus or class ("dmi", "id"); empty when there is none.
std::string FindDevice(const char* Subsystem, const char* Name);

} // namespace winapi::sysfs
