// Fuzzes the parsers of what sysfs, device firmware and /proc hand out, each called directly. The first
// byte picks the parser, the rest is its input. Each answer is checked against what the parser promises:
// bounded by its input, trimmed and printable where it says so, and round trips where the format allows.
#include <Edid.h>
#include <Parse.h>
#include <ProcFiles.h>
#include <Sysfs.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace parse = winapi::parse;
namespace proc = winapi::proc;

namespace {

[[noreturn]] void Broken(const char* Parser, const char* What)
{
    std::fprintf(stderr, "%s: %s\n", Parser, What);
    std::abort();
}

void Check(bool Holds, const char* Parser, const char* What)
{
    if (!Holds)
        Broken(Parser, What);
}

bool IsSpace(char C)
{
    return std::strchr(" \t\r\n\v\f", C) != nullptr && C != '\0';
}

bool Trimmed(const std::string& Text)
{
    return Text.find('\0') == std::string::npos && (Text.empty() || (!IsSpace(Text.front()) && !IsSpace(Text.back())));
}

bool PrintableAscii(const std::string& Text)
{
    for (char C : Text)
        if (static_cast<unsigned char>(C) < 0x20 || static_cast<unsigned char>(C) > 0x7E)
            return false;
    return true;
}

bool Contains(std::string_view Whole, std::string_view Part)
{
    return Whole.find(Part) != std::string_view::npos;
}

// The input split in two at its first 0x1E byte (record separator): for the parsers of two strings.
std::pair<std::string_view, std::string_view> TwoParts(std::string_view In)
{
    const std::size_t Cut = In.find('\x1e');
    if (Cut == std::string_view::npos)
        return {In, {}};
    return {In.substr(0, Cut), In.substr(Cut + 1)};
}

void FuzzTrim(std::string_view In)
{
    const std::string Out = parse::Trim(In);
    Check(Trimmed(Out), "Trim", "left a NUL or white space at an end");
    Check(Contains(In, Out), "Trim", "gave text that is not part of its input");
    Check(parse::Trim(Out) == Out, "Trim", "is not idempotent");
}

void FuzzHex(std::string_view In)
{
    unsigned long Value = 0xC0FFEE;
    if (!parse::Hex(In, Value)) {
        Check(Value == 0xC0FFEE, "Hex", "changed the value while failing");
        return;
    }
    // Printed back, the value is the input's digits without the prefix and leading zeros.
    std::string Digits = parse::Trim(In);
    if (Digits.size() > 2 && Digits[0] == '0' && (Digits[1] == 'x' || Digits[1] == 'X'))
        Digits.erase(0, 2);
    const std::size_t NonZero = Digits.find_first_not_of('0');
    Digits = NonZero == std::string::npos ? "0" : Digits.substr(NonZero);
    for (char& C : Digits)
        if (C >= 'A' && C <= 'F')
            C = static_cast<char>(C - 'A' + 'a');
    char Printed[32];
    std::snprintf(Printed, sizeof Printed, "%lx", Value);
    Check(Digits == Printed, "Hex", "gave a value other than its digits say");
}

void FuzzDecimal(std::string_view In)
{
    unsigned long long Value = 4242;
    if (!parse::Decimal(In, Value)) {
        Check(Value == 4242, "Decimal", "changed the value while failing");
        return;
    }
    std::string Digits = parse::Trim(In);
    const std::size_t NonZero = Digits.find_first_not_of('0');
    Digits = NonZero == std::string::npos ? "0" : Digits.substr(NonZero);
    char Printed[32];
    std::snprintf(Printed, sizeof Printed, "%llu", Value);
    Check(Digits == Printed, "Decimal", "gave a value other than its digits say");
}

void FuzzLinkTarget(std::string_view In)
{
    // A link's target as readlink gives it, in a bus or a class directory: it must land where
    // std::filesystem's normalisation does.
    const std::string Dir = !In.empty() && (In[0] & 1) ? "/sys/bus/usb/devices" : "/sys/class/net";
    const std::string_view To = In.empty() ? In : In.substr(1);
    if (To.empty() || To.find('\0') != std::string_view::npos)
        return; // readlink never gives an empty target or one with a NUL in it
    if (To.find_first_not_of('/') == std::string_view::npos)
        return; // std::filesystem keeps a bare "//", a root whose meaning POSIX leaves open; no link of sysfs is one
    const std::filesystem::path Target{std::string(To)};
    const std::string Normal =
        (Target.is_absolute() ? Target : std::filesystem::path(Dir) / Target).lexically_normal().string();
    Check(winapi::sysfs::LinkTarget(Dir, To) == Normal, "LinkTarget", "landed elsewhere than the normal path");
}

void FuzzBitmap(std::string_view In)
{
    // Any text: asking for any bit must answer, and never for a bit past its words.
    for (unsigned Bit : {0u, 1u, 31u, 63u, 64u, 127u, 1000u, 4000000000u})
        (void)parse::BitmapHas(In, Bit);
    Check(!parse::BitmapHas(In, 64u * (static_cast<unsigned>(In.size()) + 1)), "BitmapHas",
          "found a bit past the end of its words");

    // A bitmap printed as the kernel prints one, from the input's bytes as bits: every bit read back.
    constexpr std::size_t Words = 4;
    unsigned long Word[Words] = {};
    for (std::size_t I = 0; I < In.size() && I < Words * sizeof(unsigned long); ++I)
        Word[I / sizeof(unsigned long)] |= static_cast<unsigned long>(static_cast<unsigned char>(In[I]))
                                           << (8 * (I % sizeof(unsigned long)));
    std::string Printed;
    for (std::size_t W = Words; W-- > 0;) {
        char Text[32];
        std::snprintf(Text, sizeof Text, W == 0 ? "%lx" : "%lx ", Word[W]);
        Printed += Text;
    }
    constexpr unsigned WordBits = sizeof(unsigned long) * 8;
    for (unsigned Bit = 0; Bit < Words * WordBits; ++Bit)
        Check(parse::BitmapHas(Printed, Bit) == (((Word[Bit / WordBits] >> (Bit % WordBits)) & 1) != 0), "BitmapHas",
              "read a bit other than the one printed");
}

void FuzzUevent(std::string_view In)
{
    // Against the plain reading of the format: the first line that starts with the name and '='.
    std::vector<std::string> Keys = {"DEVTYPE", "PRODUCT", "NAME", "", "A"};
    parse::ForEachLine(In, [&](std::string_view Line) {
        const std::size_t Equals = Line.find('=');
        if (Equals != std::string_view::npos && Keys.size() < 64)
            Keys.emplace_back(Line.substr(0, Equals));
    });
    for (const std::string& Key : Keys) {
        std::string_view Expected;
        bool Seen = Key.empty();
        parse::ForEachLine(In, [&](std::string_view Line) {
            if (Seen || Line.size() <= Key.size() || Line.compare(0, Key.size(), Key) != 0 || Line[Key.size()] != '=')
                return;
            Seen = true;
            Expected = Line.substr(Key.size() + 1);
            if (Expected.size() >= 2 && Expected.front() == '"' && Expected.back() == '"')
                Expected = Expected.substr(1, Expected.size() - 2);
        });
        const std::string_view Got = parse::UeventField(In, Key);
        Check(Got == Expected, "UeventField", "is not the value of the first line of its name");
        Check(Got.empty() || (Got.data() >= In.data() && Got.data() + Got.size() <= In.data() + In.size()),
              "UeventField", "gave a view outside its input");
        Check(Got.find('\n') == std::string_view::npos, "UeventField", "gave a value across lines");
    }
}

void FuzzEdid(std::string_view In, bool WithHeader)
{
    std::string Edid(In);
    if (WithHeader) // a valid header, so that mutation works on the descriptors
        Edid.insert(0, std::string("\x00\xff\xff\xff\xff\xff\xff\x00", 8));
    const std::string Name = winapi::edid::MonitorName(Edid);
    Check(PrintableAscii(Name) && Trimmed(Name), "MonitorName", "gave an untrimmed or unprintable name");
    if (Edid.size() < 128 || Edid.compare(0, 8, std::string("\x00\xff\xff\xff\xff\xff\xff\x00", 8)) != 0)
        Check(Name.empty(), "MonitorName", "named a monitor without a valid EDID header");
}

void FuzzVpd(std::string_view In, bool Page89)
{
    std::string Page(In);
    if (Page.size() >= 2)
        Page[1] = Page89 ? '\x89' : '\x83'; // the right page code, so that mutation works on the rest
    const std::string Model = Page89 ? parse::VpdAtaIdentifyModel(Page) : parse::VpdT10AtaModel(Page);
    const char* Parser = Page89 ? "VpdAtaIdentifyModel" : "VpdT10AtaModel";
    Check(Model.size() <= 40, Parser, "gave a model longer than the 40-character field");
    Check(PrintableAscii(Model) && Trimmed(Model), Parser, "gave an untrimmed or unprintable model");
    if (Page89 && Page.size() < 60 + 512)
        Check(Model.empty(), Parser, "read a model from a page too short for IDENTIFY data");
}

void FuzzJoins(std::string_view In)
{
    const auto [Maker, Model] = TwoParts(In);
    const std::string Joined = parse::JoinMakerAndModel(Maker, Model);
    Check(Joined.size() <= Maker.size() + Model.size() + 1, "JoinMakerAndModel", "grew past its parts");
    Check(Joined.compare(0, Maker.size(), Maker) == 0 || Maker.empty(), "JoinMakerAndModel",
          "does not begin with the maker");
    Check(Model.empty() ||
              (Joined.size() >= Model.size() && Joined.compare(Joined.size() - Model.size(), Model.size(), Model) == 0),
          "JoinMakerAndModel", "does not end with the model");
    Check(parse::JoinMakerAndModel(Maker, Joined) == Joined, "JoinMakerAndModel",
          "names the maker twice when joined again");

    const std::string Single = parse::WithoutRepeatedMaker(In);
    Check(Single.size() <= In.size() && In.compare(In.size() - Single.size(), Single.size(), Single) == 0,
          "WithoutRepeatedMaker", "gave what does not end its input");
    if (Single.size() < In.size()) {
        // What was dropped is a maker and a space, and the rest begins with that maker again.
        const std::size_t Dropped = In.size() - Single.size();
        Check(Dropped >= 2 && In[Dropped - 1] == ' ' && Single.size() >= Dropped - 1, "WithoutRepeatedMaker",
              "dropped what is not a repeated maker");
        for (std::size_t I = 0; I + 1 < Dropped; ++I)
            Check((In[I] | 0x20) == (Single[I] | 0x20), "WithoutRepeatedMaker", "dropped a maker that is not repeated");
    }
}

void FuzzNames(std::string_view In)
{
    if (parse::IsPlaceholderHidName(In))
        Check(In.size() == 13 && In.compare(0, 4, "HID ") == 0, "IsPlaceholderHidName", "took another name");
    if (In.size() >= 4) {
        char Name[32];
        std::snprintf(Name, sizeof Name, "HID %02x%02X:%02x%02x", static_cast<unsigned char>(In[0]),
                      static_cast<unsigned char>(In[1]), static_cast<unsigned char>(In[2]),
                      static_cast<unsigned char>(In[3]));
        Check(parse::IsPlaceholderHidName(Name), "IsPlaceholderHidName", "missed a placeholder name");
    }
    const auto [Name, Prefix] = TwoParts(In);
    if (parse::IsNumbered(Name, Prefix))
        Check(Name.size() > Prefix.size() &&
                  Name.find_first_not_of("0123456789", Prefix.size()) == std::string_view::npos,
              "IsNumbered", "took a name that is not the prefix and digits");
    Check(parse::IsNumbered(std::string(Prefix) + std::to_string(In.size()), Prefix), "IsNumbered",
          "missed the prefix followed by digits");
}

void FuzzCpuInfo(std::string_view In)
{
    std::size_t Lines = 0;
    parse::ForEachLine(In, [&](std::string_view) { ++Lines; });
    const auto Models = proc::CpuModels(In);
    Check(Models.size() <= Lines / 2, "CpuModels", "gave more models than processor and model lines");
    for (const auto& [Processor, Model] : Models) {
        (void)Processor;
        Check(!Model.empty() && Trimmed(Model) && Model.find('\n') == std::string::npos && Contains(In, Model),
              "CpuModels", "gave a model that is empty, untrimmed or not in its input");
    }
    // A file written the way the kernel writes it, the input as the last processor's model name.
    std::string Name = parse::Trim(In);
    Name.erase(std::remove_if(Name.begin(), Name.end(), [](char C) { return C == '\n' || C == '\0'; }), Name.end());
    Name = parse::Trim(Name);
    const std::string Text =
        "processor\t: 0\nmodel name\t: First\n\nprocessor\t: 7\nvendor_id\t: x\nmodel name\t: " + Name + "\n";
    const auto Written = proc::CpuModels(Text);
    Check(Written.count(0) == 1 && Written.at(0) == "First", "CpuModels", "lost the first processor");
    Check(Name.empty() ? Written.count(7) == 0 : Written.count(7) == 1 && Written.at(7) == Name, "CpuModels",
          "did not read back the model name written");
}

// The names kept outside sysfs: a label from udev's database and a PCM device's name are one trimmed line
// of text, and an escape written by udev reads back as the byte it stands for.
void FuzzOutsideNames(std::string_view In)
{
    const std::string Label = parse::UdevLabel(In);
    Check(Trimmed(Label) && Label.find_first_of(std::string("\n\r\t\0", 4)) == std::string::npos, "UdevLabel",
          "gave an untrimmed label or one with a control byte");
    const std::string Pcm = proc::PcmName(In);
    Check(Trimmed(Pcm) && Pcm.find('\n') == std::string::npos, "PcmName", "gave an untrimmed or broken name");
    if (!In.empty()) {
        char Escaped[8];
        std::snprintf(Escaped, sizeof Escaped, "\\x%02x", static_cast<unsigned char>(In[0]));
        const std::string Plain = parse::UdevUnescape(Escaped);
        const bool Control = static_cast<unsigned char>(In[0]) < 0x20 || In[0] == 0x7F;
        Check(Control ? Plain.empty() : Plain == std::string(1, In[0]), "UdevUnescape", "did not undo an escape");
    }
}

void FuzzMountInfo(std::string_view In)
{
    std::size_t Lines = 0;
    parse::ForEachLine(In, [&](std::string_view) { ++Lines; });
    const auto Devices = proc::MountedDevices(In);
    Check(Devices.size() <= Lines, "MountedDevices", "gave more devices than lines");
    for (const std::string& Device : Devices)
        Check(Device.find(' ') == std::string::npos && Device.find('\n') == std::string::npos &&
                  Contains(In, " " + Device + " "),
              "MountedDevices", "gave a field that is not the third of a line");
}

} // namespace

void FuzzPathOrder(std::string_view In)
{
    // Three paths: the order listings are sorted by must be a strict total order (std::sort relies on
    // it), with a path before everything below it.
    const auto [A, Rest] = TwoParts(In);
    const auto [B, C] = TwoParts(Rest);
    using winapi::sysfs::PathBefore;
    for (const std::string_view X : {A, B, C}) {
        Check(!PathBefore(X, X), "PathBefore", "put a path before itself");
        const std::string Below = std::string(X) + "/x";
        Check(PathBefore(X, Below) && !PathBefore(Below, X), "PathBefore", "put a path after what lies below it");
    }
    for (const auto& [X, Y] : {std::pair{A, B}, std::pair{B, C}, std::pair{A, C}}) {
        Check(!(PathBefore(X, Y) && PathBefore(Y, X)), "PathBefore", "put two paths each before the other");
        Check(X == Y || PathBefore(X, Y) || PathBefore(Y, X), "PathBefore", "left two paths unordered");
    }
    for (const auto& [X, Y, Z] : {std::tuple{A, B, C}, std::tuple{A, C, B}, std::tuple{B, A, C}, std::tuple{B, C, A},
                                  std::tuple{C, A, B}, std::tuple{C, B, A}})
        Check(!(PathBefore(X, Y) && PathBefore(Y, Z)) || PathBefore(X, Z), "PathBefore", "is not transitive");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size == 0)
        return 0;
    const std::string_view In(reinterpret_cast<const char*>(Data) + 1, Size - 1);
    switch (Data[0] % 16) {
    case 0:
        FuzzTrim(In);
        break;
    case 1:
        FuzzHex(In);
        break;
    case 2:
        FuzzDecimal(In);
        break;
    case 3:
        FuzzBitmap(In);
        break;
    case 4:
        FuzzUevent(In);
        break;
    case 5:
        FuzzEdid(In, false);
        break;
    case 6:
        FuzzEdid(In, true);
        break;
    case 7:
        FuzzVpd(In, false);
        break;
    case 8:
        FuzzVpd(In, true);
        break;
    case 9:
        FuzzJoins(In);
        break;
    case 10:
        FuzzNames(In);
        break;
    case 11:
        FuzzCpuInfo(In);
        break;
    case 12:
        FuzzMountInfo(In);
        break;
    case 13:
        FuzzLinkTarget(In);
        break;
    case 14:
        FuzzPathOrder(In);
        break;
    case 15:
        FuzzOutsideNames(In);
        break;
    }
    return 0;
}
