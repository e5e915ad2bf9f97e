// Pure parsers of what sysfs and device firmware hand out: bytes in, a value out; no I/O, no throw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace winapi::parse {

// The value of one hexadecimal digit of either case; -1 for any other character.
int HexDigit(char C);

// Text cut at its first NUL, leading and trailing white space removed: as a view into Text, and as a
// string of its own.
std::string_view TrimmedView(std::string_view Text);
std::string Trim(std::string_view Text);

// A hexadecimal number as sysfs prints it ("0x0c0330", "1d6b", " 09\n"). False when it is none or too long.
bool Hex(std::string_view Text, unsigned long& Value);
// A decimal number ("1953525168\n"). False when it is none or does not fit.
bool Decimal(std::string_view Text, unsigned long long& Value);

// Calls Line for every line of Text, without its '\n' (a last line without one counts too).
template <class F> void ForEachLine(std::string_view Text, F&& Line)
{
    std::size_t Pos = 0;
    while (Pos < Text.size()) {
        std::size_t End = Text.find('\n', Pos);
        if (End == std::string_view::npos)
            End = Text.size();
        Line(Text.substr(Pos, End - Pos));
        Pos = End + 1;
    }
}

// Whether Name is Prefix followed by one or more decimal digits and nothing else ("cpu12" for "cpu").
bool IsNumbered(std::string_view Name, std::string_view Prefix);

// An input capability bitmap as the kernel prints it: words of its long, in hexadecimal, the most
// significant word first ("120013" or "3 0 0 fffffffe"). True when bit Bit is set.
bool BitmapHas(std::string_view Bitmap, unsigned Bit);

// The value of the variable Key in a uevent file's text ("DEVTYPE=usb_device" lines): of its first
// line "Key=...", enclosing double quotes removed; empty when no line names it. A view into Text.
std::string_view UeventField(std::string_view Text, std::string_view Key);

// A name as udev escapes it in its database's _ENC values and its links ("EFI\x20System"): each \xHH is
// the byte HH; empty where that gives a control character.
std::string UdevUnescape(std::string_view Text);
// The label of the file system a udev database entry records ("E:ID_FS_LABEL_ENC=..." and
// "E:ID_FS_LABEL=..." lines): the exact one, else the one with blanks made underscores; empty without.
std::string UdevLabel(std::string_view Database);

// What a USB device's own descriptor says of it (the head of its "descriptors" file, 16-bit fields low
// byte first, as on the bus): its IDs, its class and the index of its product string (0: it has none);
// and where the file goes on with its first configuration's descriptor, the interfaces of that
// configuration (0 where it does not). False when Data does not begin with a device descriptor.
struct UsbDescriptor {
    unsigned long Vendor;
    unsigned long Id;
    unsigned long Class;
    unsigned long ProductString;
    unsigned long Interfaces;
};
bool UsbDeviceDescriptor(std::string_view Data, UsbDescriptor& Device);
// The key the hwdb knows a USB device by, from its IDs (vendor << 16 | product): "usb:v1D6Bp0002".
std::string UsbHwdbKey(std::uint32_t Ids);

// The ATA model of a SCSI Device Identification VPD page (0x83) as a SCSI-to-ATA translation layer writes
// it: the T10 vendor identification designator "ATA     " + the 40-character model + the serial number.
// Empty when the page holds no such designator or is malformed.
std::string VpdT10AtaModel(std::string_view Page83);

// The model in the IDENTIFY data of an ATA Information VPD page (0x89): words 27 to 46, each word's two
// characters swapped as ATA stores them. Empty when the page is short, malformed or fails its checksum.
std::string VpdAtaIdentifyModel(std::string_view Page89);

// A maker's name and a model: the model alone when it names the maker already or there is no maker; the
// maker alone when there is no model.
std::string JoinMakerAndModel(std::string_view Maker, std::string_view Model);

// A name the kernel made by joining the manufacturer and a product string that begins with the
// manufacturer already ("Logitech Logitech G903"), with the first copy dropped ("Logitech G903").
std::string WithoutRepeatedMaker(std::string_view Name);

// The name the kernel gives a HID device whose strings are missing: "HID 046d:c077".
bool IsPlaceholderHidName(std::string_view Name);

// Whether Name holds Part, their letters and digits compared without case and everything else left
// out ("Xperia Mini Pro" holds "MiniPro"). False for a Part without a letter or a digit.
bool NameHolds(std::string_view Name, std::string_view Part);

// A device-tree cell: four bytes, the most significant first (a phandle); 0 when Data is shorter.
std::uint32_t BigEndian32(std::string_view Data);

// Calls String for each NUL-terminated string of a device-tree string list ("brcm,bcm2711\0brcm,bcm2838\0").
template <class F> void ForEachString(std::string_view List, F&& String)
{
    for (std::size_t Start = 0; Start < List.size();) {
        std::size_t End = List.find('\0', Start);
        if (End == std::string_view::npos)
            End = List.size();
        if (End > Start)
            String(List.substr(Start, End - Start));
        Start = End + 1;
    }
}

} // namespace winapi::parse
