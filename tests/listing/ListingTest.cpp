// The click's run, the GUID text and the error lines, through the real Form1 against an in-memory catalog.
#include <gtest/gtest.h>

#include <Form1Lines.h>
#include <TestCatalog.h>

#include <string>
#include <vector>

#include "Unit1.h"

using form1_lines::ClickLines;
using form1_lines::Lines;
using form1_lines::ListLines;
using testing_catalog::ScopedCatalog;
using testing_catalog::TestCatalog;
using testing_catalog::TestDevice;

namespace {

constexpr GUID AlphaGuid = {0x11111111, 0x2222, 0x3333, {0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB}};
constexpr GUID BetaGuid = {0xBEEF0001, 0xC465, 0x11CF, {0x80, 0x56, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr GUID TwinGuid1 = {0x0000000A, 0x00B0, 0x000C, {0, 1, 2, 3, 4, 5, 6, 0xFF}};
constexpr GUID TwinGuid2 = {0x0000000B, 0x00B0, 0x000C, {0, 1, 2, 3, 4, 5, 6, 0xFF}};
constexpr GUID EmptyGuid = {0xE0E0E0E0, 0x0E0E, 0xE0E0, {0, 0, 0, 0, 0, 0, 0, 1}};

const std::string AlphaLine = "11111111-2222-3333-44-55-66-77-88-99-AA-BB";
const std::string BetaLine = "BEEF0001-C465-11CF-80-56-44-45-53-54-00-00";
const std::string TwinLine1 = "0000000A-00B0-000C-00-01-02-03-04-05-06-FF";
const std::string EmptyLine = "E0E0E0E0-0E0E-E0E0-00-00-00-00-00-00-00-01";

const std::string NoSuchClass = "!!!No such class Setup GUID";
const std::string EndOfSet = "SetupDiEnumDeviceInfo:No more data is available.\r\n";
const std::string NoMemoryText = "Not enough memory resources are available to process this command.\r\n";
const std::string TooSmallText = "The data area passed to a system call is too small.\r\n";

// One Application and one Form1 for the whole test program, as in the running program.
class Form1Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        Application->Initialize();
        Application->CreateForm(Form1);
    }
};
const auto* const Registered = ::testing::AddGlobalTestEnvironment(new Form1Environment);

// A catalog with a few classes: Alpha with three readable devices, Beta with one, Empty with none, and two
// classes that bear the one name "Twin".
void FillCatalog(TestCatalog& Catalog)
{
    Catalog.AddClass("Alpha", AlphaGuid)
        .AddClass("Beta", BetaGuid)
        .AddClass("Empty", EmptyGuid)
        .AddClass("Twin", TwinGuid1)
        .AddClass("Twin", TwinGuid2)
        .AddDevice(AlphaGuid, {"alpha/0", "First alpha device"})
        .AddDevice(AlphaGuid, {"alpha/1", "Second alpha device"})
        .AddDevice(AlphaGuid, {"alpha/2", "Third alpha device"})
        .AddDevice(BetaGuid, {"beta/0", "The beta device"})
        .AddDevice(TwinGuid1, {"twin/0", "Twin device"});
}

class ListingRun : public ::testing::Test {
protected:
    void SetUp() override { FillCatalog(*Catalog); }
    ScopedCatalog Catalog;
};

struct RunCase {
    const char* Title;
    std::string ClassName;
    std::function<void(TestCatalog&)> Arrange;
    Lines Expected;
};

class ListingRunTable : public ListingRun, public ::testing::WithParamInterface<RunCase> {};

TEST_P(ListingRunTable, ShowsExactlyTheLinesOfTheRun)
{
    const RunCase& Case = GetParam();
    if (Case.Arrange)
        Case.Arrange(*Catalog);
    EXPECT_EQ(ClickLines(Case.ClassName), Case.Expected);
    EXPECT_EQ(DevInfo, INVALID_HANDLE_VALUE) << "the run hands its device set back";
}

const std::string Text600(600, 'x');
const std::string Text601(601, 'y');

INSTANTIATE_TEST_SUITE_P(
    Cases, ListingRunTable,
    ::testing::Values(
        RunCase{"ClassWithDevices",
                "Alpha",
                nullptr,
                {AlphaLine, "First alpha device", "Second alpha device", "Third alpha device", EndOfSet}},
        RunCase{"NameMatchesWithoutRegardToCase", "bETA", nullptr, {BetaLine, "The beta device", EndOfSet}},
        RunCase{"NoSuchClass", "Gamma", nullptr, {NoSuchClass}}, RunCase{"EmptyName", "", nullptr, {NoSuchClass}},
        RunCase{"NameIsNotTrimmed", " Alpha ", nullptr, {NoSuchClass}},
        RunCase{"ClassWithoutPresentDevice", "Empty", nullptr, {EmptyLine, EndOfSet}},
        RunCase{"LookupFailsButCountsTheClasses",
                "Twin",
                nullptr,
                {"SetupDiClassGuidsFromName:" + TooSmallText, TwinLine1, "Twin device", EndOfSet}},
        RunCase{"LookupFailsWithoutCounting",
                "Alpha",
                [](TestCatalog& C) { C.FailClasses(ERROR_NOT_ENOUGH_MEMORY); },
                {"SetupDiClassGuidsFromName:" + NoMemoryText}},
        RunCase{"DeviceSetUnavailable",
                "Alpha",
                [](TestCatalog& C) { C.FailPresentDevices(ERROR_NOT_ENOUGH_MEMORY); },
                {AlphaLine, "SetupDiGetClassDevs:" + NoMemoryText}},
        RunCase{"DescriptionFailsMidClass",
                "Alpha",
                [](TestCatalog& C) {
                    C.RemoveDevice("alpha/1").RemoveDevice("alpha/2");
                    C.AddDevice(AlphaGuid, {"alpha/1", "", ERROR_NO_SUCH_DEVINST})
                        .AddDevice(AlphaGuid, {"alpha/2", "Never shown"});
                },
                {AlphaLine, "First alpha device", "SetupDiGetDeviceRegistryProperty:Error 0xE000020B"}},
        RunCase{"DescriptionOf600BytesFits",
                "Beta",
                [](TestCatalog& C) {
                    C.RemoveDevice("beta/0").AddDevice(BetaGuid, {"beta/0", Text600});
                },
                {BetaLine, Text600, EndOfSet}},
        RunCase{"DescriptionOf601BytesDoesNotFit",
                "Beta",
                [](TestCatalog& C) {
                    C.RemoveDevice("beta/0").AddDevice(BetaGuid, {"beta/0", Text601});
                },
                {BetaLine, "SetupDiGetDeviceRegistryProperty:" + TooSmallText}},
        RunCase{
            "DescriptionBytesUnchanged",
            "Beta",
            [](TestCatalog& C) {
                C.RemoveDevice("beta/0").AddDevice(BetaGuid, {"beta/0", "tab\there, cr\rlf\n, \xff\xfe bytes %s%n"});
            },
            {BetaLine, "tab\there, cr\rlf\n, \xff\xfe bytes %s%n", EndOfSet}}),
    [](const ::testing::TestParamInfo<RunCase>& Info) { return std::string(Info.param.Title); });

TEST_F(ListingRun, SecondClickShowsOnlyItsOwnLinesFromTheFirstDevice)
{
    ClickLines("Alpha");
    ASSERT_EQ(DevIndex, 3u);
    EXPECT_EQ(ClickLines("Beta"), (Lines{BetaLine, "The beta device", EndOfSet}));
    EXPECT_EQ(DevIndex, 1u);
}

TEST_F(ListingRun, FailedLookupAfterAGoodOneDoesNotListTheEarlierClass)
{
    ClickLines("Alpha");
    Catalog->FailClasses(ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(ClickLines("Beta"), (Lines{"SetupDiClassGuidsFromName:" + NoMemoryText}));
    EXPECT_EQ(Catalog->DescriptionReads(), 3) << "no device of the earlier class was read again";
}

TEST_F(ListingRun, ClassGuidKeepsTheLastLookedUpClass)
{
    ClickLines("Beta");
    ClickLines("NoSuchName");
    EXPECT_TRUE(testing_catalog::SameGuid(ClassGuid, BetaGuid)) << "a count of 0 writes no GUID";
}

TEST_F(ListingRun, DeviceAddedBetweenRunsShowsInTheNextRun)
{
    // Every run asks for a new set: nothing of an earlier run's set is kept.
    ClickLines("Empty");
    Catalog->AddDevice(EmptyGuid, {"empty/0", "Late device"});
    EXPECT_EQ(ClickLines("Empty"), (Lines{EmptyLine, "Late device", EndOfSet}));
}

struct GuidCase {
    GUID Guid;
    std::string Text;
};

class Guid2Str : public ::testing::TestWithParam<GuidCase> {};

TEST_P(Guid2Str, GivesElevenUpperCaseGroups)
{
    AnsiString Text = "earlier text that must go";
    Form1->guid2str(GetParam().Guid, Text);
    EXPECT_EQ(Text, GetParam().Text);
    EXPECT_EQ(Text.size(), 42u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Guid2Str,
    ::testing::Values(GuidCase{{0x36FC9E60, 0xC465, 0x11CF, {0x80, 0x56, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}},
                               "36FC9E60-C465-11CF-80-56-44-45-53-54-00-00"},
                      GuidCase{{0x0000000A, 0x00B0, 0x000C, {0, 1, 2, 3, 4, 5, 6, 0xFF}},
                               "0000000A-00B0-000C-00-01-02-03-04-05-06-FF"},
                      GuidCase{{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}}, "00000000-0000-0000-00-00-00-00-00-00-00-00"},
                      GuidCase{{0xFFFFFFFF, 0x8000, 0xFFFF, {0xFF, 0x80, 0x7F, 0xAB, 0xCD, 0xEF, 0x10, 0x01}},
                               "FFFFFFFF-8000-FFFF-FF-80-7F-AB-CD-EF-10-01"}));

struct ErrorCase {
    DWORD Code;
    std::string Line;
};

class FormatMessage1Lines : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(FormatMessage1Lines, AppendsNameColonAndSystemText)
{
    Form1->ListBox1->Items->Clear();
    Form1->ListBox1->Items->Add("line before");
    // A long text first, so that a buffer left over from it would show in a shorter reply.
    SetLastError(ERROR_INVALID_USER_BUFFER);
    Form1->FormatMessage1("First");
    SetLastError(GetParam().Code);
    Form1->FormatMessage1("Heading");
    EXPECT_EQ(ListLines(), (Lines{"line before",
                                  "First:The supplied user buffer is not valid for the requested "
                                  "operation.\r\n",
                                  GetParam().Line}));
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatMessage1Lines,
                         ::testing::Values(ErrorCase{ERROR_NO_MORE_ITEMS, "Heading:No more data is available.\r\n"},
                                           ErrorCase{ERROR_SUCCESS,
                                                     "Heading:The operation completed successfully.\r\n"},
                                           ErrorCase{ERROR_INVALID_HANDLE, "Heading:The handle is invalid.\r\n"},
                                           ErrorCase{ERROR_NO_SUCH_DEVINST, "Heading:Error 0xE000020B"},
                                           ErrorCase{ERROR_INVALID_CLASS, "Heading:Error 0xE0000206"},
                                           ErrorCase{12345, "Heading:Error 0x00003039"}));

} // namespace
