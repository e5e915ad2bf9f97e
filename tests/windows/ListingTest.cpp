// A click on Button1 lists what Wine's own setup API says about the typed class, line for line.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include "WineEnvironment.h"

#include <Win32Native.h>

namespace {

constexpr DWORD ErrorNoMoreItems = 259;

// Classes Wine knows with devices in them, one it knows by another spelling, and names it does not know.
class ListingTest : public testing::TestWithParam<const char*> {};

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

TEST_P(ListingTest, ShowsWhatTheSetupApiReturns)
{
    const std::string ClassName = GetParam();
    const std::vector<std::string> Shown = RunForm(ClassName);
    EXPECT_EQ(Shown, ExpectedRun(ClassName));
    std::printf("Form1 for \"%s\":\n", ClassName.c_str());
    for (const std::string& Line : Shown)
        std::printf("  %s\n", Printable(Line).c_str());
}

INSTANTIATE_TEST_SUITE_P(Classes, ListingTest,
                         testing::Values("Display", "HIDClass", "System", "Monitor", "display", "NoSuchClass",
                                         "", " Display", "Display "),
                         [](const testing::TestParamInfo<const char*>& Info) {
                             std::string Name;
                             for (const char* C = Info.param; *C; ++C)
                                 Name += std::isalnum(static_cast<unsigned char>(*C)) ? *C : '_';
                             return (Name.empty() ? "Empty" : Name) + "_" + std::to_string(Info.index);
                         });

TEST(Listing, DisplayIsTheGuidLineThenDevicesThenTheEndOfTheEnumeration)
{
    const std::vector<std::string> Shown = RunForm("Display");
    ASSERT_GE(Shown.size(), 3u) << "Wine's Display class should hold at least one adapter";
    EXPECT_EQ(Shown.front(), "4D36E968-E325-11CE-BF-C1-08-00-2B-E1-03-18");
    const std::string NoMoreItems = SystemText(ErrorNoMoreItems);
    ASSERT_FALSE(NoMoreItems.empty());
    EXPECT_EQ(Shown.back(), "SetupDiEnumDeviceInfo:" + NoMoreItems);
    for (size_t I = 1; I + 1 < Shown.size(); ++I)
        EXPECT_FALSE(Shown[I].empty()) << "device line " << I;
}

TEST(Listing, AnUnknownClassGivesTheSingleNoSuchClassLine)
{
    EXPECT_EQ(RunForm("NoSuchClass"), std::vector<std::string>{"!!!No such class Setup GUID"});
}

// The list keeps the lines of the last run only; each run enumerates from the first device again.
TEST(Listing, ASecondClickShowsOnlyTheSecondRun)
{
    const std::vector<std::string> Display = RunForm("Display");
    ASSERT_GE(Display.size(), 3u);
    EXPECT_EQ(RunForm("Display"), Display);
    EXPECT_EQ(RunForm("NoSuchClass"), std::vector<std::string>{"!!!No such class Setup GUID"});
    EXPECT_EQ(RunForm("Display"), Display);
    EXPECT_EQ(SendMessageA(NativeHandle(Form1->ListBox1), LB_GETCOUNT, 0, 0), static_cast<LRESULT>(Display.size()));
}

}  // namespace
