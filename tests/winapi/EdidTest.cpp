// The monitor name read from EDID bytes: name descriptors, panel data strings, DisplayID, malformed bytes.
#include "Edid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using winapi::edid::MonitorName;

constexpr unsigned char NameTag = 0xFC;
constexpr unsigned char StringTag = 0xFE;
constexpr unsigned char SerialTag = 0xFF;
constexpr unsigned char RangeTag = 0xFD;

struct Descriptor {
    unsigned char Tag;
    // Shorter than 13 bytes: ended by a line feed and padded with spaces, as monitors write it; 13 bytes are
    // taken as they are.
    std::string Text;
};

void SetChecksum(std::string& Block)
{
    unsigned Sum = 0;
    for (std::size_t I = 0; I + 1 < 128; ++I)
        Sum += static_cast<unsigned char>(Block[I]);
    Block[127] = static_cast<char>((256 - Sum % 256) % 256);
}

// A base block: header, manufacturer ID, a detailed timing in slot 0, the descriptors in the slots after it
// (all four slots when four are given), extension count and checksum.
std::string BaseBlock(const char* Maker, const std::vector<Descriptor>& Descriptors, unsigned char Extensions = 0)
{
    std::string Block(128, '\0');
    Block.replace(0, 8, std::string("\x00\xFF\xFF\xFF\xFF\xFF\xFF\x00", 8));
    const unsigned Packed = (Maker[0] - 'A' + 1) << 10 | (Maker[1] - 'A' + 1) << 5 | (Maker[2] - 'A' + 1);
    Block[8] = static_cast<char>(Packed >> 8);
    Block[9] = static_cast<char>(Packed & 0xFF);
    Block[18] = 1;
    Block[19] = 4;
    Block[54] = 0x02; // 148.5 MHz: a pixel clock, so slot 0 is a timing and no display descriptor
    Block[55] = 0x3A;
    std::size_t Slot = Descriptors.size() == 4 ? 0 : 1;
    for (const Descriptor& D : Descriptors) {
        const std::size_t At = 54 + 18 * Slot++;
        Block.replace(At, 5, std::string("\0\0\0", 3) + static_cast<char>(D.Tag) + '\0');
        std::string Text = D.Text.substr(0, 13);
        if (Text.size() < 13)
            Text += '\n';
        Text.resize(13, ' ');
        Block.replace(At + 5, 13, Text);
    }
    Block[126] = static_cast<char>(Extensions);
    SetChecksum(Block);
    return Block;
}

// A DisplayID section in an EDID extension block: version, size of the data blocks, product type, extension
// count, the data blocks, the section's checksum; zero padding and the block's checksum.
std::string DisplayIdBlock(unsigned char Version, const std::string& DataBlocks)
{
    std::string Block(128, '\0');
    Block[0] = 0x70;
    Block[1] = static_cast<char>(Version);
    Block[2] = static_cast<char>(DataBlocks.size());
    Block.replace(5, DataBlocks.size(), DataBlocks);
    unsigned Sum = 0;
    for (std::size_t I = 1; I < 5 + DataBlocks.size(); ++I)
        Sum += static_cast<unsigned char>(Block[I]);
    Block[5 + DataBlocks.size()] = static_cast<char>((256 - Sum % 256) % 256);
    SetChecksum(Block);
    return Block;
}

// A product identification data block (tag 0x00 in DisplayID 1.x, 0x20 in 2.x): vendor, product code,
// serial number, week and year, the name's size (NameSize when given) and the name.
std::string ProductBlock(unsigned char Tag, const std::string& ProductName, int NameSize = -1)
{
    std::string Block = {static_cast<char>(Tag), 0, static_cast<char>(12 + ProductName.size())};
    Block += std::string("\x00\x11\x22\x34\x12\x01\x00\x00\x00\x05\x1E", 11);
    Block += static_cast<char>(NameSize < 0 ? ProductName.size() : static_cast<std::size_t>(NameSize));
    return Block + ProductName;
}

// A data block the name is not in (display parameters, 1.x), to stand before the product block.
const std::string DisplayParameters = std::string("\x01\x00\x04\x10\x20\x30\x40", 7);

struct Case {
    const char* What;
    std::string Edid;
    std::string Name;
};

void Check(const std::vector<Case>& Cases)
{
    for (const Case& C : Cases)
        EXPECT_EQ(MonitorName(C.Edid), C.Name) << C.What;
}

TEST(EdidMonitorName, MonitorNameDescriptors)
{
    Check({
        {"one name", BaseBlock("DEL", {{SerialTag, "ABC123"}, {NameTag, "DELL U2720Q"}}), "DELL U2720Q"},
        {"13 characters without a line feed, alone", BaseBlock("DEL", {{NameTag, "ABCDEFGHIJKLM"}}), "ABCDEFGHIJKLM"},
        {"two empty ones before the name",
         BaseBlock("SAM", {{NameTag, ""}, {NameTag, "             "}, {NameTag, "SyncMaster"}}), "SyncMaster"},
        {"split over two", BaseBlock("GSM", {{RangeTag, ""}, {NameTag, "FLATRON L1510"}, {NameTag, "S"}}),
         "FLATRON L1510S"},
        {"split over three",
         BaseBlock("GSM", {{NameTag, "ABCDEFGHIJKLM"}, {NameTag, "NOPQRSTUVWXYZ"}, {NameTag, "123"}}),
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ123"},
        {"a full name and a serial after it", BaseBlock("GSM", {{NameTag, "FLATRON L1510"}, {SerialTag, "S"}}),
         "FLATRON L1510"},
        {"a full name, another descriptor, a name",
         BaseBlock("GSM", {{NameTag, "FLATRON L1510"}, {SerialTag, "1"}, {NameTag, "X"}}), "FLATRON L1510"},
        {"a name ended by its line feed is not joined", BaseBlock("DEL", {{NameTag, "DELL"}, {NameTag, "P2419H"}}),
         "DELL"},
        {"the last slot", BaseBlock("LEN", {{SerialTag, "1"}, {SerialTag, "2"}, {NameTag, "T24i"}}), "T24i"},
        {"a control byte inside is a space", BaseBlock("DEL", {{NameTag, std::string("DE\x01LL P2419H\n ", 13)}}),
         "DE LL P2419H"},
        {"NUL padding", BaseBlock("DEL", {{NameTag, std::string("DELL\0\0\0\0\0\0\0\0\0", 13)}}), "DELL"},
        {"spaces around", BaseBlock("DEL", {{NameTag, "  DELL  "}}), "DELL"},
        {"the name before the panel's strings",
         BaseBlock("AUO", {{StringTag, "AUO"}, {StringTag, "B140UAN02.1"}, {NameTag, "Built-in"}}), "Built-in"},
        {"no name descriptor at all", BaseBlock("DEL", {{SerialTag, "ABC123"}, {RangeTag, ""}}), ""},
    });
}

TEST(EdidMonitorName, PanelDataStrings)
{
    Check({
        {"AUO: maker and part", BaseBlock("AUO", {{0x10, ""}, {StringTag, "AUO"}, {StringTag, "B140UAN02.1 "}}),
         "AUO B140UAN02.1"},
        {"LG Display: maker and part", BaseBlock("LGD", {{StringTag, "LG Display"}, {StringTag, "LP156WH3-TLE1"}}),
         "LG Display LP156WH3-TLE1"},
        {"the panel's own maker over the table's",
         BaseBlock("BOE", {{StringTag, "BOE CQ"}, {StringTag, "NE135FBM-N41"}}), "BOE CQ NE135FBM-N41"},
        {"an empty string before the two",
         BaseBlock("AUO", {{StringTag, ""}, {StringTag, "AUO"}, {StringTag, "B116XAN04.0"}}), "AUO B116XAN04.0"},
        {"only the part, BOE", BaseBlock("BOE", {{SerialTag, "0"}, {StringTag, "NV140FHM-N49"}}), "BOE NV140FHM-N49"},
        {"only the part, Chimei Innolux", BaseBlock("CMN", {{StringTag, "N156HGA-EA3"}}), "Chimei Innolux N156HGA-EA3"},
        {"only the part, Samsung Display", BaseBlock("SDC", {{StringTag, "ATNA56WR14-0"}}),
         "Samsung Display ATNA56WR14-0"},
        {"only the part, CSOT", BaseBlock("CSO", {{StringTag, "MNE007ZA1-5"}}), "CSOT MNE007ZA1-5"},
        {"only the part of a maker the table does not know", BaseBlock("ZZZ", {{StringTag, "PNL-123"}}), "PNL-123"},
        {"only the maker's name", BaseBlock("SHP", {{StringTag, "SHARP"}}), "SHARP"},
        {"a part that starts with its maker", BaseBlock("AUO", {{StringTag, "AUO"}, {StringTag, "AUO B133HAN"}}),
         "AUO B133HAN"},
        {"OEM form",
         BaseBlock("LGD", {{StringTag, std::string("DJCP6\x80"
                                                   "140WF8\n",
                                                   13)}}),
         "LG Display 140WF8"},
        {"OEM form without a line feed",
         BaseBlock("LGD", {{StringTag, std::string("J553H\x80"
                                                   "156WH1X",
                                                   13)}}),
         "LG Display 156WH1X"},
        {"OEM form, maker the table does not know",
         BaseBlock("DEL", {{StringTag, std::string("4XK13\x81"
                                                   "156WF6\n",
                                                   13)}}),
         "156WF6"},
        {"OEM form after the maker's string",
         BaseBlock("LGD", {{StringTag, "LG Display"},
                           {StringTag, std::string("DJCP6\x80"
                                                   "140WF8\n",
                                                   13)}}),
         "LG Display 140WF8"},
        {"a binary byte elsewhere is a space",
         BaseBlock("ZZZ", {{StringTag, std::string("AB\x80"
                                                   "CD\n        ",
                                                   13)}}),
         "AB CD"},
        {"two binary bytes are no OEM form",
         BaseBlock("ZZZ", {{StringTag, std::string("DJCP6\x80"
                                                   "14\x81"
                                                   "WF8\n",
                                                   13)}}),
         "DJCP6 14 WF8"},
        {"no data string", BaseBlock("AUO", {{SerialTag, "0"}}), ""},
    });
    std::string NoId = BaseBlock("LGD", {{StringTag, "LP156WH3-TLE1"}});
    NoId[8] = static_cast<char>(0xFF);
    NoId[9] = static_cast<char>(0xFF);
    EXPECT_EQ(MonitorName(NoId), "LP156WH3-TLE1") << "a manufacturer ID that is no letters";
}

TEST(EdidMonitorName, DisplayIdProductName)
{
    const std::string NoName = BaseBlock("CSO", {{SerialTag, "0"}}, 1);
    Check({
        {"DisplayID 1.3", NoName + DisplayIdBlock(0x13, ProductBlock(0x00, "Panel 13")), "Panel 13"},
        {"DisplayID 1.2", NoName + DisplayIdBlock(0x12, ProductBlock(0x00, "Panel 12")), "Panel 12"},
        {"DisplayID 2.0", NoName + DisplayIdBlock(0x20, ProductBlock(0x20, "MNE007ZA1-5")), "MNE007ZA1-5"},
        {"after another data block", NoName + DisplayIdBlock(0x13, DisplayParameters + ProductBlock(0x00, "Second")),
         "Second"},
        {"NUL padding and spaces", NoName + DisplayIdBlock(0x20, ProductBlock(0x20, std::string(" Wide\0\0", 7))),
         "Wide"},
        {"an empty name", NoName + DisplayIdBlock(0x20, ProductBlock(0x20, "")), ""},
        {"a 2.x section does not use the 1.x tag", NoName + DisplayIdBlock(0x20, ProductBlock(0x00, "Wrong")), ""},
        {"a 1.x section does not use the 2.x tag", NoName + DisplayIdBlock(0x13, ProductBlock(0x20, "Wrong")), ""},
        {"an unknown version", NoName + DisplayIdBlock(0x30, ProductBlock(0x20, "Wrong")), ""},
        {"a CTA block before it",
         BaseBlock("CSO", {{SerialTag, "0"}}, 2) + std::string("\x02\x03", 2) + std::string(126, '\0') +
             DisplayIdBlock(0x20, ProductBlock(0x20, "Third")),
         "Third"},
        {"the panel's strings first",
         BaseBlock("AUO", {{StringTag, "AUO"}, {StringTag, "B140UAN02.1"}}, 1) +
             DisplayIdBlock(0x20, ProductBlock(0x20, "Other")),
         "AUO B140UAN02.1"},
    });
}

TEST(EdidMonitorName, MalformedBytes)
{
    const std::string Named = BaseBlock("DEL", {{NameTag, "DELL U2720Q"}});
    const std::string DisplayId = DisplayIdBlock(0x20, ProductBlock(0x20, "Panel"));

    std::string BadHeader = Named;
    BadHeader[7] = static_cast<char>(0xFF);
    std::string BadChecksum = Named;
    BadChecksum[127] = static_cast<char>(BadChecksum[127] + 1);
    std::string GarbledName =
        BaseBlock("DEL", {{NameTag, std::string("\x80\x91\xA2\xB3\xC4\xD5\xE6\xF7\x88\x99\xAA\xBB\xCC", 13)}});
    std::string HugeSection = DisplayId;
    HugeSection[2] = static_cast<char>(0xFF);
    std::string BlockPastSection = DisplayIdBlock(0x20, ProductBlock(0x20, "Panel"));
    BlockPastSection[5 + 2] = static_cast<char>(100);
    std::string AllFF(256, static_cast<char>(0xFF));
    std::string HeaderThenZeros = std::string("\x00\xFF\xFF\xFF\xFF\xFF\xFF\x00", 8) + std::string(248, '\0');
    std::string Garbage = std::string("\x00\xFF\xFF\xFF\xFF\xFF\xFF\x00", 8);
    for (unsigned I = 8; I < 384; ++I)
        Garbage += static_cast<char>((I * 151 + 7) & 0xFF);
    Garbage[126] = 2;

    Check({
        {"empty", "", ""},
        {"a block cut short", Named.substr(0, 127), ""},
        {"only the header", Named.substr(0, 8), ""},
        {"bad header", BadHeader, ""},
        {"all 0xFF", AllFF, ""},
        {"a header, then zeros", HeaderThenZeros, ""},
        {"garbage after a header", Garbage, ""},
        {"a name of binary bytes only", GarbledName, ""},
        {"a wrong checksum: the name still holds", BadChecksum, "DELL U2720Q"},
        {"extension count beyond the bytes", BaseBlock("CSO", {}, 3) + DisplayId, "Panel"},
        {"extension count of 255", BaseBlock("CSO", {}, 255) + DisplayId, "Panel"},
        {"an extension block cut short", BaseBlock("CSO", {}, 1) + DisplayId.substr(0, 100), ""},
        {"a block past the count", BaseBlock("CSO", {}, 0) + DisplayId, ""},
        {"a DisplayID section larger than its block", BaseBlock("CSO", {}, 1) + HugeSection, ""},
        {"a data block larger than its section", BaseBlock("CSO", {}, 1) + BlockPastSection, ""},
        {"a name size beyond its data block",
         BaseBlock("CSO", {}, 1) + DisplayIdBlock(0x20, ProductBlock(0x20, "Panel", 200)), "Panel"},
    });
}

// Every prefix of an EDID, each in a buffer of its own size so that the address sanitizer sees a read past it.
TEST(EdidMonitorName, ReadsNothingPastTheBytes)
{
    const std::string Panel = BaseBlock("AUO", {{StringTag, "AUO"}, {StringTag, "B140UAN02.1"}}, 1) +
                              DisplayIdBlock(0x13, DisplayParameters + ProductBlock(0x00, "Panel"));
    const std::string DisplayIdOnly =
        BaseBlock("CSO", {{SerialTag, "0"}}, 1) + DisplayIdBlock(0x20, DisplayParameters + ProductBlock(0x20, "Panel"));
    for (std::size_t Size = 0; Size <= 256; ++Size) {
        std::unique_ptr<char[]> Bytes(new char[Size]);
        std::copy(Panel.begin(), Panel.begin() + Size, Bytes.get());
        EXPECT_EQ(MonitorName(std::string_view(Bytes.get(), Size)), Size < 128 ? "" : "AUO B140UAN02.1") << Size;
        std::copy(DisplayIdOnly.begin(), DisplayIdOnly.begin() + Size, Bytes.get());
        EXPECT_EQ(MonitorName(std::string_view(Bytes.get(), Size)), Size < 256 ? "" : "Panel") << Size;
    }
}

} // namespace
