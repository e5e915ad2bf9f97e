// ListBox1's lines: kept byte for byte, one row each whatever they hold, and many of them added without a paint each.
#include "Form1Fixture.h"

#include <PaintCounter.h>

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QSignalSpy>

#include <ostream>
#include <stdexcept>

namespace {

struct TLineCase {
    const char* Name;
    AnsiString Line;
    bool ShowsReplacement; // invalid UTF-8 shows as U+FFFD
};
// Test names and failure messages show the case by its name.
void PrintTo(const TLineCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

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
    const QStringList Shown = Rows();
    ASSERT_EQ(Shown.size(), 3);

    const QString& Row = Shown[1];
    for (const QChar C : Row) {
        EXPECT_FALSE(C.category() == QChar::Other_Control || C == QChar::LineSeparator ||
                     C == QChar::ParagraphSeparator)
            << "U+" << std::hex << C.unicode() << " in the row";
    }
    EXPECT_EQ(Row.contains(QChar::ReplacementCharacter), Case.ShowsReplacement);
    EXPECT_EQ(Shown[2], QStringLiteral("after"));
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
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_THROW(Form1->ListBox1->Items->Strings(0), std::out_of_range);
}

TEST_F(Form1Test, ManyLinesArePaintedOnceNotOneByOne)
{
    ShowActive();
    TPaintCounter Counter;
    ListView()->viewport()->installEventFilter(&Counter);
    constexpr int Count = 20000;
    QElapsedTimer Timer;
    Timer.start();
    for (int I = 0; I < Count; ++I)
        Form1->ListBox1->Items->Add("device " + std::to_string(I));
    const qint64 AddMs = Timer.elapsed();
    EXPECT_EQ(Counter.Paints, 0) << "a line's Add painted the list at once";
    QCoreApplication::processEvents();
    const qint64 ShownMs = Timer.elapsed();
    ListView()->viewport()->removeEventFilter(&Counter);
    EXPECT_EQ(ListView()->model()->rowCount(), Count);
    EXPECT_EQ(Form1->ListBox1->Items->Strings(Count - 1), "device 19999");
    RecordProperty("add_20000_ms", static_cast<int>(AddMs));
    RecordProperty("add_and_show_20000_ms", static_cast<int>(ShownMs));
    std::printf("20000 lines: added in %lld ms, shown after %lld ms\n", static_cast<long long>(AddMs),
                static_cast<long long>(ShownMs));
}

// The view hears of new lines once per pass of the event loop, however many were added, and a row
// never shows a line that a Clear took away before it was shown.
TEST_F(Form1Test, ListBoxAnnouncesItsLinesOncePerPassAndNeverAStaleOne)
{
    QAbstractItemModel* Model = ListView()->model();
    QSignalSpy Inserted(Model, &QAbstractItemModel::rowsInserted);
    for (int I = 0; I < 1000; ++I)
        Form1->ListBox1->Items->Add("line " + std::to_string(I));
    EXPECT_EQ(Model->rowCount(), 0) << "the rows came before the event loop ran";
    QCoreApplication::processEvents();
    ASSERT_EQ(Inserted.size(), 1);
    EXPECT_EQ(Inserted[0].at(1).toInt(), 0);
    EXPECT_EQ(Inserted[0].at(2).toInt(), 999);
    EXPECT_EQ(Model->index(999, 0).data().toString(), QStringLiteral("line 999"));

    // Lines added, then cleared before the view heard of them, then new ones: only the new ones show.
    Form1->ListBox1->Items->Add("shown");
    Form1->ListBox1->Items->Clear();
    EXPECT_EQ(Model->rowCount(), 0);
    Form1->ListBox1->Items->Add("first");
    Form1->ListBox1->Items->Add("second");
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    QCoreApplication::processEvents();
    EXPECT_EQ(Model->rowCount(), 2);

    // One line selected at a time, as in the control.
    ListView()->selectionModel()->select(Model->index(0, 0), QItemSelectionModel::Select);
    ListView()->setCurrentIndex(Model->index(1, 0));
    const QModelIndexList Selected = ListView()->selectionModel()->selectedIndexes();
    ASSERT_EQ(Selected.size(), 1);
    EXPECT_EQ(Selected[0].row(), 1);
}

} // namespace
