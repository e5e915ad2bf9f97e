// Error lines carry the system's own text from FormatMessageA, and a fallback where it has none.
#include <gtest/gtest.h>

#include "WineEnvironment.h"

namespace {

std::string LastLine()
{
    const TStrings& Items = *Form1->ListBox1->Items;
    return Items.Count() > 0 ? Items.Strings(Items.Count() - 1) : std::string();
}

struct TSystemCode {
    DWORD Code;
    const char* Name;
};

class SystemTextTest : public testing::TestWithParam<TSystemCode> {};

// Codes the system has a text for: the line is the name, a colon and that text with its CR LF.
TEST_P(SystemTextTest, LineIsNameColonSystemText)
{
    const std::string Text = SystemText(GetParam().Code);
    ASSERT_FALSE(Text.empty()) << "Wine has no text for " << GetParam().Name;
    ASSERT_GE(Text.size(), 2u);
    EXPECT_EQ(Text.substr(Text.size() - 2), "\r\n") << "system texts end in CR LF, which the line keeps";
    SetLastError(GetParam().Code);
    Form1->FormatMessage1("SetupDiEnumDeviceInfo");
    EXPECT_EQ(LastLine(), "SetupDiEnumDeviceInfo:" + Text);
}

INSTANTIATE_TEST_SUITE_P(Codes, SystemTextTest,
                         testing::Values(TSystemCode{259, "NoMoreItems"}, TSystemCode{6, "InvalidHandle"},
                                         TSystemCode{122, "InsufficientBuffer"}, TSystemCode{13, "InvalidData"},
                                         TSystemCode{1784, "InvalidUserBuffer"}),
                         [](const testing::TestParamInfo<TSystemCode>& Info) { return Info.param.Name; });

// The setup API's own codes have no system text: FormatMessageA gives nothing, the line says the code.
TEST(ErrorLine, ACodeWithoutSystemTextShowsTheCode)
{
    const struct {
        DWORD Code;
        const char* Line;
    } Cases[] = {
        {0xE000020B, "X:Error 0xE000020B"},
        {0xE0000206, "X:Error 0xE0000206"},
        {0xE0000209, "X:Error 0xE0000209"},
    };
    for (const auto& Case : Cases) {
        ASSERT_TRUE(SystemText(Case.Code).empty()) << std::hex << Case.Code;
        SetLastError(Case.Code);
        Form1->FormatMessage1("X");
        EXPECT_EQ(LastLine(), Case.Line);
    }
}

} // namespace
