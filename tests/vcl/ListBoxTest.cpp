// ListBox1's lines: kept byte for byte, one row each whatever they hold, and many of them added without a paint each.
#include "Form1Fixture.h"

#include <PaintCounter.h>

#include <QElapsedTimer>
#include <QListWidget>

#include <ostream>
#include <stdexcept>

namespace {

QListWidget* ListWidget()
{
    return static_cast<QListWidget*>(NativeWidget(Form1->ListBox1));
}

struct TLineCase {
    const char* Name;
    AnsiString Line;
    bool ShowsReplacement; // invalid UTF-8 shows as U+FFFD
};
// Test names and failure messages show the case by its name.
void PrintTo(const TLineCase& Case, std::ostream* Out) { *Out << Case.Name; }

class ListBoxLine : public Form1Test, public testing::WithParamInterface<TLineCase> {};

TEST_P(ListBoxLine, ComesBackUnchangedAndShowsOnOneRow)
{
    const TLineCase& Case = GetParam();
    Form1->ListBox1->Items->Add("before");
    Form1->ListBox1->Items->Add(Case.Line);
    Form1->ListBox1->Items->Add("after");
    ASSERT_EQ(Form1->ListBox1->Items->Count(), 3);
    EXPECT_EQ(Form1->ListBox1->Items->Strings(1), Case.Line);
    EXPECT_EQ(Form1->ListBox1->Items->Strings(2), "after");
    ASSERT_EQ(ListWidget()->count(), 3);

    const QString Row = ListWidget()->item(1)->text();
    for (const QChar C : Row) {
        EXPECT_FALSE(C.category() == QChar::Other_Control || C == QChar::LineSeparator ||
                     C == QChar::ParagraphSeparator)
            << "U+" << std::hex << C.unicode() << " in the row";
    }
    EXPECT_EQ(Row.contains(QChar::ReplacementCharacter), Case.ShowsReplacement);
    EXPECT_EQ(ListWidget()->item(2)->text(), QStringLiteral("after"));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ListBoxLine,
    testing::Values(TLineCase{"Plain", "USB Root Hub", false}, TLineCase{"Empty", "", false},
                    TLineCase{"SystemTextWithCrLf", "SetupDiEnumDeviceInfo:No more data is available.\r\n", false},
                    TLineCase{"LoneCrAndLf", "a\rb\nc", false}, TLineCase{"TabAndBell", "a\tb\x07", false},
                    TLineCase{"Nul", AnsiString("a\0b", 3), false},
                    TLineCase{"Utf8", "Ger\xC3\xA4t \xE2\x80\x93 \xF0\x9F\x94\x8C", false},
                    TLineCase{"Utf8LineSeparators",
                              "a\xE2\x80\xA8"
                              "b\xE2\x80\xA9"
                              "c\xC2\x85"
                              "d",
                              false},
                    TLineCase{"InvalidUtf8", "caf\xE9 \xFF\xFE", true},
                    TLineCase{"TruncatedUtf8", "end \xE2\x82", true}, TLineCase{"Long", AnsiString(70000, 'w'), false}),
    [](const testing::TestParamInfo<TLineCase>& Info) { return std::string(Info.param.Name); });

TEST_F(Form1Test, ListBoxClearEmptiesBothAndRefusesIndexesOutside)
{
    Form1->ListBox1->Items->Add("one");
    EXPECT_THROW(Form1->ListBox1->Items->Strings(1), std::out_of_range);
    EXPECT_THROW(Form1->ListBox1->Items->Strings(-1), std::out_of_range);
    Form1->ListBox1->Items->Clear();
    EXPECT_EQ(Form1->ListBox1->Items->Count(), 0);
    EXPECT_EQ(ListWidget()->count(), 0);
    EXPECT_THROW(Form1->ListBox1->Items->Strings(0), std::out_of_range);
}

TEST_F(Form1Test, ManyLinesArePaintedOnceNotOneByOne)
{
    ShowActive();
    TPaintCounter Counter;
    ListWidget()->viewport()->installEventFilter(&Counter);
    constexpr int Count = 20000;
    QElapsedTimer Timer;
    Timer.start();
    for (int I = 0; I < Count; ++I)
        Form1->ListBox1->Items->Add("device " + std::to_string(I));
    const qint64 AddMs = Timer.elapsed();
    EXPECT_EQ(Counter.Paints, 0) << "a line's Add painted the list at once";
    QCoreApplication::processEvents();
    const qint64 ShownMs = Timer.elapsed();
    ListWidget()->viewport()->removeEventFilter(&Counter);
    EXPECT_EQ(ListWidget()->count(), Count);
    EXPECT_EQ(Form1->ListBox1->Items->Strings(Count - 1), "device 19999");
    RecordProperty("add_20000_ms", static_cast<int>(AddMs));
    RecordProperty("add_and_show_20000_ms", static_cast<int>(ShownMs));
    std::printf("20000 lines: added in %lld ms, shown after %lld ms\n", static_cast<long long>(AddMs),
                static_cast<long long>(ShownMs));
}

} // namespace
