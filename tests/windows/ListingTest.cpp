// A click on Button1 lists what Wine's setup API holds in the tests' new prefix, stated here line for line.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include "WineEnvironment.h"

#include <Win32Native.h>

namespace {

using Lines = std::vector<std::string>;

constexpr DWORD ErrorNoMoreItems = 259;

const std::string NoSuchClass = "!!!No such class Setup GUID";
// Wine's own text for ERROR_NO_MORE_ITEMS (Windows says "No more data is available.").
const std::string EndOfSet = "SetupDiEnumDeviceInfo:No more data available.\r\n";

const std::string DisplayLine = "4D36E968-E325-11CE-BF-C1-08-00-2B-E1-03-18";
const Lines DisplayRun = {DisplayLine, "Wine Adapter", EndOfSet};

struct TRun {
    const char* ClassName;
    Lines Expected;
};

// What Wine 8.0 on Debian 12 lists: its display adapter, its HID devices and bus drivers, its monitor;
// it has no USB class. Class names match without regard to case, and are not trimmed.
const TRun Runs[] = {
    {"Display", DisplayRun},
    {"display", DisplayRun},
    {"HIDClass",
     {"745A17A0-74D3-11D0-B6-FE-00-A0-C9-0F-57-DA", "Wine HID device", "Wine HID device", "Wine HID compatible device",
      "Wine HID compatible device", EndOfSet}},
    {"System", {"4D36E97D-E325-11CE-BF-C1-08-00-2B-E1-03-18", "Wine HID bus driver", "Wine USB bus driver", EndOfSet}},
    {"Monitor", {"4D36E96E-E325-11CE-BF-C1-08-00-2B-E1-03-18", "Generic Non-PnP Monitor", EndOfSet}},
    {"USB", {NoSuchClass}},
    {"NoSuchClass", {NoSuchClass}},
    {"", {NoSuchClass}},
    {" Display", {NoSuchClass}},
    {"Display ", {NoSuchClass}},
};

class ListingTest : public testing::TestWithParam<TRun> {};

// The lines as the log shows them: control characters written as escapes.
std::string Printable(const std::string& Line)
{
    std::string Text;
    for (unsigned char C : Line) {
        char Escape[8];
        std::snprintf(Escape, sizeof Escape, C == '\r' ? "\\r" : C == '\n' ? "\\n" : "\\x%02X", C);
        Text += C >= 0x20 && C != 0x7F ? std::string(1, static_cast<char>(C)) : std::string(Escape);
    }
    return Text;
}

TEST_P(ListingTest, ShowsWhatWineHolds)
{
    const Lines Shown = RunForm(GetParam().ClassName);
    EXPECT_EQ(Shown, GetParam().Expected);
    std::printf("Form1 for \"%s\":\n", GetParam().ClassName);
    for (const std::string& Line : Shown)
        std::printf("  %s\n", Printable(Line).c_str());
}

INSTANTIATE_TEST_SUITE_P(Classes, ListingTest, testing::ValuesIn(Runs), [](const testing::TestParamInfo<TRun>& Info) {
    std::string Name;
    for (const char* C = Info.param.ClassName; *C; ++C)
        Name += std::isalnum(static_cast<unsigned char>(*C)) ? *C : '_';
    return (Name.empty() ? "Empty" : Name) + "_" + std::to_string(Info.index);
});

// The closing line carries the system's own text for the code the enumeration leaves: here the
// comparison with FormatMessageA is the point.
TEST(Listing, TheClosingLineIsTheSystemsTextForTheEndOfTheEnumeration)
{
    const std::string NoMoreItems = SystemText(ErrorNoMoreItems);
    ASSERT_FALSE(NoMoreItems.empty());
    EXPECT_EQ(RunForm("Display").back(), "SetupDiEnumDeviceInfo:" + NoMoreItems);
}

// The list keeps the lines of the last run only; each run enumerates from the first device again.
TEST(Listing, ASecondClickShowsOnlyTheSecondRun)
{
    EXPECT_EQ(RunForm("Display"), DisplayRun);
    EXPECT_EQ(RunForm("Display"), DisplayRun);
    EXPECT_EQ(RunForm("NoSuchClass"), Lines{NoSuchClass});
    EXPECT_EQ(RunForm("Display"), DisplayRun);
    EXPECT_EQ(SendMessageA(NativeHandle(Form1->ListBox1), LB_GETCOUNT, 0, 0), static_cast<LRESULT>(DisplayRun.size()));
}

} // namespace
