// The name a monitor gives itself in its EDID: name descriptors, a panel's data strings, a DisplayID product.
#include "Edid.h"

#include "Brands.h"
#include "Parse.h"

#include <algorithm>
#include <cstddef>

namespace winapi::edid {

namespace {

constexpr std::size_t BlockSize = 128;
// The base block's four 18-byte descriptors from byte 54. A display descriptor begins 00 00 00 (where a
// detailed timing has its pixel clock), then its tag; its 13 bytes of data are bytes 5 to 17.
constexpr std::size_t FirstDescriptor = 54;
constexpr std::size_t DescriptorSize = 18;
constexpr std::size_t DescriptorCount = 4;
constexpr std::size_t DataOffset = 5;
constexpr std::size_t DataSize = 13;
constexpr unsigned char MonitorNameTag = 0xFC;
constexpr unsigned char DataStringTag = 0xFE;
constexpr unsigned char DisplayIdTag = 0x70;

unsigned char Byte(std::string_view Data, std::size_t At)
{
    return static_cast<unsigned char>(Data[At]);
}

bool IsPrintable(unsigned char C)
{
    return C >= 0x20 && C <= 0x7E;
}

char AsciiLower(char C)
{
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

bool StartsWithIgnoringCase(std::string_view Text, std::string_view Prefix)
{
    if (Text.size() < Prefix.size())
        return false;
    for (std::size_t I = 0; I < Prefix.size(); ++I)
        if (AsciiLower(Text[I]) != AsciiLower(Prefix[I]))
            return false;
    return true;
}

// Text up to a line feed (a descriptor's end of text), every other byte outside printable ASCII (NUL padding
// too) as a space; blanks around it are left for the caller.
std::string RawText(std::string_view Data)
{
    std::string Text;
    for (char C : Data) {
        if (C == '\n')
            break;
        Text += IsPrintable(static_cast<unsigned char>(C)) ? C : ' ';
    }
    return Text;
}

std::string TextOf(std::string_view Data)
{
    return parse::Trim(RawText(Data));
}

// The 13 data bytes of descriptor Slot, when it is a display descriptor of that tag; empty otherwise. Byte 4,
// reserved, is not looked at: the leading zeros and the tag are what tell a display descriptor from a timing.
std::string_view DescriptorData(std::string_view Base, std::size_t Slot, unsigned char Tag)
{
    const std::size_t At = FirstDescriptor + Slot * DescriptorSize;
    if (Byte(Base, At) != 0 || Byte(Base, At + 1) != 0 || Byte(Base, At + 2) != 0 || Byte(Base, At + 3) != Tag)
        return {};
    return Base.substr(At + DataOffset, DataSize);
}

// Text that fills its 13 bytes: no line feed ends it, so it may go on in the next descriptor.
bool FillsDescriptor(std::string_view Data)
{
    return Data.size() == DataSize &&
           std::all_of(Data.begin(), Data.end(), [](char C) { return IsPrintable(static_cast<unsigned char>(C)); });
}

// The first monitor name descriptor that is not empty (some monitors lead with blank ones), with the ones
// right after it while each part fills its descriptor: a name of more than 13 characters is split.
std::string MonitorNameDescriptors(std::string_view Base)
{
    for (std::size_t Slot = 0; Slot < DescriptorCount; ++Slot) {
        if (TextOf(DescriptorData(Base, Slot, MonitorNameTag)).empty())
            continue;
        std::string Name;
        for (; Slot < DescriptorCount; ++Slot) {
            const std::string_view Data = DescriptorData(Base, Slot, MonitorNameTag);
            if (Data.empty())
                break;
            Name += RawText(Data);
            if (!FillsDescriptor(Data))
                break;
        }
        return parse::Trim(Name);
    }
    return {};
}

// The part number of a data string in the OEM form some panels of laptop makers carry: the laptop maker's
// 5-character part number, one binary byte, then the panel's part. False for any other string.
bool OemPartNumber(std::string_view Data, std::string& PartNumber)
{
    constexpr std::size_t CodeSize = 5;
    for (std::size_t I = 0; I < CodeSize; ++I)
        if (!IsPrintable(Byte(Data, I)) || Data[I] == ' ')
            return false;
    if (IsPrintable(Byte(Data, CodeSize)) || Data[CodeSize] == '\n')
        return false;
    const std::string_view Rest = Data.substr(CodeSize + 1);
    const std::string_view Line = Rest.substr(0, Rest.find('\n'));
    if (!std::all_of(Line.begin(), Line.end(), [](char C) { return IsPrintable(static_cast<unsigned char>(C)); }))
        return false;
    PartNumber = parse::Trim(Line);
    return !PartNumber.empty();
}

std::string ManufacturerId(std::string_view Base)
{
    // Bytes 8 and 9, big-endian: a reserved 0 bit, then three letters of 5 bits each, 1 for A to 26 for Z.
    const unsigned Packed = static_cast<unsigned>(Byte(Base, 8)) << 8 | Byte(Base, 9);
    if (Packed & 0x8000)
        return {};
    std::string Id;
    for (int Shift = 10; Shift >= 0; Shift -= 5) {
        const unsigned Letter = (Packed >> Shift) & 0x1F;
        if (Letter < 1 || Letter > 26)
            return {};
        Id += static_cast<char>('A' + Letter - 1);
    }
    return Id;
}

std::string WithMaker(std::string_view Maker, const std::string& PartNumber)
{
    // A panel whose one string is its maker's name, or whose part repeats it, is not named twice.
    if (Maker.empty() || (StartsWithIgnoringCase(PartNumber, Maker) &&
                          (PartNumber.size() == Maker.size() || PartNumber[Maker.size()] == ' ')))
        return PartNumber;
    return std::string(Maker) + ' ' + PartNumber;
}

// A panel's alphanumeric data strings: most give the maker in the first and the part in the second ("AUO",
// "B140UAN02.1"); a panel with only its part, or the OEM form, takes its maker from the manufacturer ID.
std::string PanelDataStrings(std::string_view Base)
{
    std::string Strings[DescriptorCount];
    bool Oem[DescriptorCount] = {};
    std::size_t Count = 0;
    for (std::size_t Slot = 0; Slot < DescriptorCount; ++Slot) {
        const std::string_view Data = DescriptorData(Base, Slot, DataStringTag);
        if (Data.empty())
            continue;
        std::string String;
        Oem[Count] = OemPartNumber(Data, String);
        if (!Oem[Count])
            String = TextOf(Data);
        if (!String.empty())
            Strings[Count++] = String;
    }
    if (Count == 0)
        return {};
    if (Count >= 2 && !Oem[0])
        return WithMaker(Strings[0], Strings[1]);
    return WithMaker(brands::OfPanelMaker(ManufacturerId(Base)), Strings[0]);
}

// The product name of the DisplayID section in an EDID extension block. From byte 1 the section is its
// version, the size of its data blocks, a product type, an extension count, the data blocks and a checksum,
// all before the block's own checksum in byte 127. A data block is a tag, a revision, the size of the rest
// and the rest; the rest of the product identification block is a vendor ID (3 bytes), a product code (2),
// a serial number (4), the week and year of manufacture, the size of the product name, and the name.
std::string DisplayIdProductName(std::string_view Block)
{
    constexpr std::size_t FirstDataBlock = 5;
    constexpr std::size_t DataBlockHeader = 3;
    constexpr std::size_t NameSizeAt = 11;
    const std::size_t End = FirstDataBlock + Byte(Block, 2);
    if (End >= BlockSize - 1)
        return {};
    // DisplayID 1.x and 2.x number their product identification blocks apart.
    unsigned char ProductTag = 0;
    switch (Byte(Block, 1) >> 4) {
    case 1:
        ProductTag = 0x00;
        break;
    case 2:
        ProductTag = 0x20;
        break;
    default:
        return {};
    }
    for (std::size_t At = FirstDataBlock; At + DataBlockHeader <= End;) {
        const std::size_t Size = Byte(Block, At + 2);
        if (At + DataBlockHeader + Size > End)
            return {};
        if (Byte(Block, At) == ProductTag && Size > NameSizeAt) {
            const std::string_view Rest = Block.substr(At + DataBlockHeader, Size);
            return TextOf(Rest.substr(NameSizeAt + 1, Byte(Rest, NameSizeAt)));
        }
        At += DataBlockHeader + Size;
    }
    return {};
}

} // namespace

std::string MonitorName(std::string_view Edid)
{
    // The header tells an EDID from other bytes. The checksums are not checked: a wrong one is a fault of the
    // monitor's firmware or of the transfer, and where the parts read here still have their own form (a
    // descriptor's leading zeros and tag, printable text, DisplayID sizes that fit inside their block) the name
    // in them is the monitor's; listing it as a generic monitor for a bad checksum would help no one.
    static const unsigned char Header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    if (Edid.size() < BlockSize)
        return {};
    for (std::size_t I = 0; I < sizeof Header; ++I)
        if (Byte(Edid, I) != Header[I])
            return {};
    const std::string_view Base = Edid.substr(0, BlockSize);
    std::string Name = MonitorNameDescriptors(Base);
    if (Name.empty())
        Name = PanelDataStrings(Base);
    // Only the extension blocks the base block counts and the bytes hold whole: a count that says more than
    // was read names blocks that are not there, and bytes past the count are no part of this EDID.
    const std::size_t Extensions = std::min<std::size_t>(Byte(Base, 126), Edid.size() / BlockSize - 1);
    for (std::size_t Index = 1; Name.empty() && Index <= Extensions; ++Index) {
        const std::string_view Block = Edid.substr(Index * BlockSize, BlockSize);
        if (Byte(Block, 0) == DisplayIdTag)
            Name = DisplayIdProductName(Block);
    }
    return Name;
}

} // namespace winapi::edid
