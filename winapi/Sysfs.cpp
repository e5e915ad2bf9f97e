// Bounded reads of files in sysfs and /proc, and the listing of a subsystem's devices.
#include "Sysfs.h"

#include "Parse.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace winapi::sysfs {

bool ReadFile(const std::string& Path, std::string& Content, std::size_t Limit)
{
    Content.clear();
    // O_NONBLOCK: should a path ever name a FIFO or a device, a read must not wait on it.
    const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (Fd < 0)
        return false;
    const bool Ok = ReadOpenFile(Fd, Content, Limit);
    ::close(Fd);
    return Ok;
}

bool ReadOpenFile(int Fd, std::string& Content, std::size_t Limit)
{
    Content.clear();
    char Chunk[4096];
    bool Ok = true;
    while (Content.size() < Limit) {
        const std::size_t Want = std::min(sizeof Chunk, Limit - Content.size());
        const ssize_t Got = ::read(Fd, Chunk, Want);
        if (Got < 0) {
            if (errno == EINTR)
                continue;
            Ok = false; // e.g. EIO from an attribute the driver cannot answer right now
            break;
        }
        if (Got == 0)
            break;
        Content.append(Chunk, static_cast<std::size_t>(Got));
    }
    return Ok;
}

ssize_t ReadFileAt(int At, const char* Path, char* Buffer, std::size_t Size)
{
    // O_NONBLOCK: should an attribute ever be a FIFO or a device node, a read must not wait on it.
    const int Fd = ::openat(At, Path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (Fd < 0)
        return -1;
    ssize_t Got;
    do
        Got = ::read(Fd, Buffer, Size);
    while (Got < 0 && errno == EINTR); // a failed read: e.g. EIO from an attribute the driver cannot answer now
    ::close(Fd);
    return Got;
}

OpenDirectory::~OpenDirectory()
{
    if (FFd >= 0)
        ::close(FFd);
}

int OpenDirectory::Open(const char* Path)
{
    if (FFd >= 0 && !FChecked) {
        struct stat Now {};
        struct stat Held {};
        if (::stat(Path, &Now) != 0 || ::fstat(FFd, &Held) != 0 || Now.st_dev != Held.st_dev ||
            Now.st_ino != Held.st_ino) {
            ::close(FFd);
            FFd = -1;
        }
    }
    FChecked = true;
    if (FFd < 0)
        FFd = ::open(Path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return FFd;
}

std::string ReadText(const std::string& Dir, const char* Name)
{
    std::string Content;
    if (!ReadFile(Dir + "/" + Name, Content, AttributeLimit))
        return {};
    return parse::Trim(Content);
}

namespace {

// sysfs writes its links as "../" steps up and then a plain path down: taken apart by hand, this costs a
// fraction of a general normalisation. Such a target joined to Dir into Out; 0 for any other target,
// and for one that does not fit.
std::size_t JoinPlainLink(std::string_view Dir, std::string_view To, char* Out, std::size_t Size)
{
    std::size_t Up = 0;
    while (To.size() >= 3 && To[0] == '.' && To[1] == '.' && To[2] == '/') {
        To.remove_prefix(3);
        ++Up;
    }
    if (Up == 0)
        return 0;
    // Each component must start with something other than a slash or a dot (no empty, "." or ".."
    // component): only the first character and those after a slash need a look.
    for (std::size_t Start = 0;;) {
        if (Start == To.size() || To[Start] == '/' || To[Start] == '.')
            return 0;
        const std::size_t Slash = To.find('/', Start);
        if (Slash == std::string_view::npos)
            break;
        Start = Slash + 1;
    }
    std::size_t Keep = Dir.size();
    for (; Up > 0; --Up) {
        while (Keep > 0 && Dir[Keep - 1] != '/')
            --Keep;
        if (Keep <= 1)
            return 0;
        --Keep;
    }
    const std::size_t Length = Keep + 1 + To.size();
    if (Length > Size)
        return 0;
    std::memcpy(Out, Dir.data(), Keep);
    Out[Keep] = '/';
    std::memcpy(Out + Keep + 1, To.data(), To.size());
    return Length;
}

// Any other target, made absolute and normal the general way.
std::string NormalLinkTarget(const std::string& Dir, std::string_view To)
{
    const std::filesystem::path Target(To);
    return (Target.is_absolute() ? Target : std::filesystem::path(Dir) / Target).lexically_normal().string();
}

// Where the entry Name of the listing Dir (open as DirFd) leads, as LinkTarget makes it: written into
// Joined for a link of sysfs's own kind, into Other for any other. Empty when the entry is no link.
std::string_view ResolveLinkInto(const std::string& Dir, int DirFd, const char* Name, char (&Joined)[PATH_MAX],
                                 std::string& Other)
{
    char Target[PATH_MAX];
    const ssize_t Got = ::readlinkat(DirFd, Name, Target, sizeof Target - 1);
    if (Got <= 0)
        return {};
    const std::string_view To(Target, static_cast<std::size_t>(Got));
    if (const std::size_t Length = JoinPlainLink(Dir, To, Joined, sizeof Joined))
        return std::string_view(Joined, Length);
    Other = NormalLinkTarget(Dir, To);
    return Other;
}

// The devices sysfs lists for one subsystem: /sys/bus/<name>/devices for a bus, /sys/class/<name> for
// a class, each entry a link to the device's own directory.
void ListSubsystem(const char* Subsystem, ListingFilter Keep, DeviceListing& Listing)
{
    const std::string Dirs[] = {std::string("/sys/bus/") + Subsystem + "/devices",
                                std::string("/sys/class/") + Subsystem};
    for (const std::string& Dir : Dirs) {
        const bool Bus = &Dir == &Dirs[0];
        ForEachEntry(Dir, [&](int DirFd, const char* Name) {
            const char* Devtype = DevtypeByName(Subsystem, Bus, Name);
            if (Keep != nullptr && !Keep(Devtype))
                return;
            // An entry that is no link is the device itself (old kernels kept some class devices as
            // directories right in the class).
            char Joined[PATH_MAX];
            std::string Other;
            const std::string_view Target = ResolveLinkInto(Dir, DirFd, Name, Joined, Other);
            const std::string_view Syspath = Target.empty() ? Listing.Store(Dir + "/" + Name) : Listing.Store(Target);
            if (Devtype == nullptr && std::strcmp(Subsystem, "block") == 0)
                Devtype = BlockDevtype(Syspath);
            Listing.Devices.push_back({Syspath, Subsystem, Devtype});
        });
    }
}

} // namespace

std::string ResolveLink(const std::string& Dir, int DirFd, const char* Name)
{
    char Joined[PATH_MAX];
    std::string Other;
    const std::string_view Target = ResolveLinkInto(Dir, DirFd, Name, Joined, Other);
    return Other.empty() ? std::string(Target) : std::move(Other);
}

std::string LinkTarget(const std::string& Dir, std::string_view To)
{
    char Joined[PATH_MAX];
    const std::size_t Length = JoinPlainLink(Dir, To, Joined, sizeof Joined);
    return Length > 0 ? std::string(Joined, Length) : NormalLinkTarget(Dir, To);
}

std::string_view DeviceListing::Store(std::string_view Path)
{
    auto* Copy = static_cast<char*>(FPaths.allocate(Path.empty() ? 1 : Path.size(), 1));
    std::memcpy(Copy, Path.data(), Path.size());
    return std::string_view(Copy, Path.size());
}

const char* DevtypeByName(const char* Subsystem, bool BusListing, const char* Name)
{
    if (!BusListing || std::strcmp(Subsystem, "usb") != 0)
        return nullptr;
    return std::strchr(Name, ':') != nullptr ? "usb_interface" : "usb_device";
}

const char* BlockDevtype(std::string_view Syspath)
{
    // Only a device's own place: an entry of a listing that is no link (/sys/class/block/sda1) says nothing.
    static const std::string_view Devices = "/sys/devices/";
    if (Syspath.substr(0, Devices.size()) != Devices)
        return nullptr;
    const std::size_t Last = Syspath.rfind('/');
    if (Last == std::string_view::npos || Last == 0)
        return nullptr;
    const std::size_t Before = Syspath.rfind('/', Last - 1);
    if (Before == std::string_view::npos)
        return nullptr;
    if (Syspath.substr(Before + 1, Last - Before - 1) == "block")
        return "disk";
    if (Before == 0)
        return nullptr;
    const std::size_t Third = Syspath.rfind('/', Before - 1);
    if (Third != std::string_view::npos && Syspath.substr(Third + 1, Before - Third - 1) == "block")
        return "partition";
    return nullptr;
}

bool Readable()
{
    DIR* Root = ::opendir("/sys");
    if (Root == nullptr)
        return false;
    ::closedir(Root);
    return true;
}

bool ListDevices(const std::vector<const char*>& Subsystems, DeviceListing& Listing, ListingFilter Keep)
{
    std::vector<ListedDevice>& Devices = Listing.Devices;
    Devices.clear();
    // sysfs read directly rather than through udev_enumerate: libudev appends each device to its result
    // list by walking the list from its head, which costs seconds once a bus holds 10,000 devices.
    // No match on initialisation either way: with no udev daemon nothing is initialised.
    if (!Readable())
        return false;
    for (const char* Subsystem : Subsystems)
        ListSubsystem(Subsystem, Keep, Listing);
    // The listing wants plain path order; a device may stand under its bus and its class. The paths
    // share a long beginning ("/sys/devices/pci0000:00/..."): compared from where they differ.
    std::size_t Common = Devices.empty() ? 0 : Devices.front().Syspath.size();
    for (const ListedDevice& Device : Devices) {
        const std::string_view First = Devices.front().Syspath;
        Common = std::min(Common, Device.Syspath.size());
        if (std::memcmp(First.data(), Device.Syspath.data(), Common) == 0)
            continue;
        Common = static_cast<std::size_t>(
            std::mismatch(First.begin(), First.begin() + static_cast<std::ptrdiff_t>(Common), Device.Syspath.begin())
                .first -
            First.begin());
    }
    // Sorted as indexes, so that the sort moves numbers rather than paths, then put in that order once.
    // From there, the next eight bytes as one number (a path that ends sooner padded with zeros, which no
    // path holds, so it comes first, as in bytes) order most pairs; the rest of the paths only those that
    // tie there (a disk and its partitions), run by run once the numbers are in order.
    struct Ordered {
        std::uint64_t Head;
        std::uint32_t Index;
    };
    std::vector<Ordered> Order(Devices.size());
    for (std::size_t I = 0; I < Order.size(); ++I) {
        const std::string_view Path = Devices[I].Syspath;
        std::uint64_t Head = 0;
        for (std::size_t At = Common; At < Common + 8; ++At)
            Head = Head << 8 | (At < Path.size() ? static_cast<unsigned char>(Path[At]) : 0U);
        Order[I] = {Head, static_cast<std::uint32_t>(I)};
    }
    std::sort(Order.begin(), Order.end(), [](const Ordered& A, const Ordered& B) { return A.Head < B.Head; });
    for (auto Run = Order.begin(); Run != Order.end();) {
        const std::uint64_t Head = Run->Head;
        const auto End = std::find_if(Run + 1, Order.end(), [Head](const Ordered& Item) { return Item.Head != Head; });
        if (End - Run > 1)
            std::sort(Run, End, [&Devices, Common](const Ordered& A, const Ordered& B) {
                return Devices[A.Index].Syspath.substr(Common) < Devices[B.Index].Syspath.substr(Common);
            });
        Run = End;
    }
    std::vector<ListedDevice> Sorted;
    Sorted.reserve(Devices.size());
    for (const Ordered& Item : Order)
        if (Sorted.empty() || Sorted.back().Syspath != Devices[Item.Index].Syspath)
            Sorted.push_back(Devices[Item.Index]);
    Devices = std::move(Sorted);
    return true;
}

std::string FindDevice(const char* Subsystem, const char* Name)
{
    for (const std::string& Dir :
         {std::string("/sys/bus/") + Subsystem + "/devices", std::string("/sys/class/") + Subsystem}) {
        const std::string Entry = Dir + "/" + Name;
        if (::access(Entry.c_str(), F_OK) != 0)
            continue;
        char Target[PATH_MAX];
        const ssize_t Length = ::readlink(Entry.c_str(), Target, sizeof Target - 1);
        return Length > 0 ? LinkTarget(Dir, std::string_view(Target, static_cast<std::size_t>(Length))) : Entry;
    }
    return {};
}

} // namespace winapi::sysfs
