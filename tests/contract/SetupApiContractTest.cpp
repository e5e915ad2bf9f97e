// Every setup API case, run against the calls this build links: winapi/ on Linux, the system's on Windows.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "SetupApiCases.h"
#include "WineWorld.h"

namespace setupapi_cases {

// Cases show by name in the test's messages.
void PrintTo(const Case& C, std::ostream* Out)
{
    *Out << C.Name;
}

} // namespace setupapi_cases

namespace {

using setupapi_cases::Case;
using setupapi_cases::OnWine;
using setupapi_cases::Outcome;

std::string Hex(DWORD Code)
{
    char Text[16];
    std::snprintf(Text, sizeof Text, "0x%08lX", static_cast<unsigned long>(Code));
    return Text;
}

class SetupApiContract : public testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { wine_world::Enter(); }
    static void TearDownTestSuite() { wine_world::Leave(); }
};

TEST_P(SetupApiContract, AnswersAsTheTableSays)
{
    const Case& C = GetParam();
    const bool Wine = wine_world::OnWine();
    if (Wine && C.Wine == OnWine::NotRun)
        GTEST_SKIP() << "not run on Wine: " << C.WineNote;

    const Outcome Got = C.Run();
    for (const std::string& Fault : Got.Faults)
        ADD_FAILURE() << Fault;
    if (C.Error == ERROR_SUCCESS) {
        EXPECT_TRUE(Got.Succeeded) << "failed with " << Hex(Got.Error);
        if (C.Text == nullptr)
            return;
        if (Wine && C.Wine == OnWine::OwnText) {
            EXPECT_EQ(Got.Text, std::string(C.WineText))
                << "Wine's known difference (" << C.WineNote << ") has changed; the system's text is "
                << testing::PrintToString(std::string(C.Text));
            return;
        }
        EXPECT_EQ(Got.Text, std::string(C.Text)) << C.Source;
        return;
    }
    EXPECT_FALSE(Got.Succeeded) << "succeeded where it must fail with " << Hex(C.Error);
    if (Wine && C.Wine == OnWine::LeavesLastError) {
        EXPECT_EQ(Hex(Got.Error), Hex(setupapi_cases::Untouched))
            << "Wine's known difference (" << C.WineNote << ") has changed; the documented code is " << Hex(C.Error);
        return;
    }
    EXPECT_EQ(Hex(Got.Error), Hex(C.Error)) << C.Source;
}

INSTANTIATE_TEST_SUITE_P(Table, SetupApiContract, testing::ValuesIn(setupapi_cases::Cases()),
                         [](const testing::TestParamInfo<Case>& Info) { return std::string(Info.param.Name); });

// The fuzzer looks codes up by id: each id has exactly one case.
TEST(SetupApiTable, EveryIdHasOneCase)
{
    std::set<setupapi_cases::Id> Seen;
    for (const Case& C : setupapi_cases::Cases())
        EXPECT_TRUE(Seen.insert(C.Which).second) << C.Name << " repeats an id";
    EXPECT_EQ(Seen.size(), static_cast<std::size_t>(setupapi_cases::LastId) + 1);
}

// A text is stated for calls that succeed, and Wine's own wording only beside the system's.
TEST(SetupApiTable, TextsBelongToSuccesses)
{
    for (const Case& C : setupapi_cases::Cases()) {
        if (C.Text != nullptr) {
            EXPECT_EQ(C.Error, static_cast<DWORD>(ERROR_SUCCESS)) << C.Name;
        }
        EXPECT_EQ(C.Wine == OnWine::OwnText, C.WineText != nullptr) << C.Name;
        if (C.WineText != nullptr) {
            EXPECT_NE(C.Text, nullptr) << C.Name;
        }
    }
}

} // namespace
