// Form1 as its embedded layout makes it: bounds, tab order, texts, font, colours and the widgets' behaviour.
#include "Form1Fixture.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

namespace {

struct TBounds {
    const char* Name;
    int Left, Top, Width, Height, TabOrder;
};

void ExpectStoredBounds()
{
    const std::vector<std::pair<const TWinControl*, TBounds>> Expected = {
        {Form1, {"Form1", 320, 111, 351, 373, -1}},
        {Form1->ListBox1, {"ListBox1", 8, 40, 329, 297, 0}},
        {Form1->Button1, {"Button1", 8, 8, 89, 25, 1}},
        {Form1->Edit1, {"Edit1", 104, 8, 89, 21, 2}},
    };
    for (const auto& [Control, Bounds] : Expected) {
        SCOPED_TRACE(Bounds.Name);
        EXPECT_EQ(Control->Name(), Bounds.Name);
        EXPECT_EQ(Control->Left(), Bounds.Left);
        EXPECT_EQ(Control->Top(), Bounds.Top);
        EXPECT_EQ(Control->Width(), Bounds.Width);
        EXPECT_EQ(Control->Height(), Bounds.Height);
        EXPECT_EQ(Control->TabOrder(), Bounds.TabOrder);
        if (Control != Form1) {
            const QRect Geometry = NativeWidget(Control)->geometry();
            EXPECT_EQ(Geometry, QRect(Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height));
        }
    }
}

TEST_F(Form1Test, HasTheStoredBoundsHiddenAndShown)
{
    ExpectStoredBounds();
    ShowActive();
    ExpectStoredBounds();
}

TEST_F(Form1Test, StartsWithUsbAnEmptyListAndItsCaption)
{
    EXPECT_EQ(Application->MainForm(), Form1);
    EXPECT_EQ(Form1->Caption(), "Form1");
    EXPECT_EQ(NativeWidget(Form1)->windowTitle(), QStringLiteral("Form1"));
    EXPECT_EQ(Form1->Edit1->Text(), "USB");
    EXPECT_EQ(Form1->ListBox1->Items->Count(), 0);
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_EQ(Form1->Button1->Caption(), "Button1");
    EXPECT_EQ(Form1->ListBox1->ItemHeight(), 13);
    EXPECT_EQ(Form1->PixelsPerInch(), 96);
    EXPECT_EQ(Form1->TextHeight(), 13);
    EXPECT_FALSE(Form1->Visible());
}

TEST_F(Form1Test, UsesTheStoredFontAndColours)
{
    const TFont& Font = Form1->Font();
    EXPECT_EQ(Font.Name, "MS Sans Serif");
    EXPECT_EQ(Font.Height, -11);
    EXPECT_EQ(Font.Charset, DefaultCharset);
    EXPECT_EQ(Font.Color, clWindowText);
    EXPECT_EQ(Form1->Color(), clBtnFace);

    const QPalette AppPalette = QApplication::palette();
    const QPalette FormPalette = NativeWidget(Form1)->palette();
    EXPECT_EQ(FormPalette.color(QPalette::Window), AppPalette.color(QPalette::Button));
    EXPECT_EQ(FormPalette.color(QPalette::WindowText), AppPalette.color(QPalette::WindowText));

    // The character height in pixels, whatever family this machine puts in place of the stored one.
    for (const TWinControl* Control :
         {static_cast<const TWinControl*>(Form1), static_cast<const TWinControl*>(Form1->ListBox1),
          static_cast<const TWinControl*>(Form1->Button1), static_cast<const TWinControl*>(Form1->Edit1)}) {
        SCOPED_TRACE(Control->Name());
        const QFont WidgetFont = NativeWidget(Control)->font();
        EXPECT_EQ(WidgetFont.pixelSize(), 11);
        EXPECT_EQ(WidgetFont.families().value(0), QStringLiteral("MS Sans Serif"));
        EXPECT_EQ(WidgetFont.styleHint(), QFont::SansSerif);
        const QFontInfo Actual(WidgetFont);
        EXPECT_EQ(Actual.pixelSize(), 11);
        EXPECT_FALSE(Actual.family().isEmpty());
        EXPECT_FALSE(Actual.bold());
    }
}

TEST_F(Form1Test, WidgetsBehaveAsTheControlsDo)
{
    QListView* List = ListView();
    EXPECT_EQ(List->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(List->editTriggers(), QAbstractItemView::NoEditTriggers);

    auto* Button = static_cast<QPushButton*>(NativeWidget(Form1->Button1));
    EXPECT_FALSE(Button->autoDefault());
    EXPECT_FALSE(Button->isDefault());

    // No length limit: far past QLineEdit's default of 32767 characters.
    const AnsiString Long(100000, 'x');
    Form1->Edit1->SetText(Long);
    EXPECT_EQ(Form1->Edit1->Text(), Long);
    Form1->Edit1->SetText("Ger\xC3\xA4t");
    EXPECT_EQ(Form1->Edit1->Text(), "Ger\xC3\xA4t");
}

TEST_F(Form1Test, ShowsTheCaptionAsItIs)
{
    ShowActive();
    for (const AnsiString Caption : {"Form1", "a[*]b", "Ger\xC3\xA4te & Klassen", ""}) {
        Form1->SetCaption(Caption);
        EXPECT_EQ(Form1->Caption(), Caption);
        EXPECT_EQ(NativeWidget(Form1)->windowHandle()->title(), QString::fromUtf8(Caption.c_str()));
    }
    Form1->SetCaption("Form1");
}

TEST_F(Form1Test, ControlsStayPutWhenTheWindowGrows)
{
    ShowActive();
    Form1->SetBounds(100, 100, 800, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(Form1->Width(), 800);
    EXPECT_EQ(NativeWidget(Form1->ListBox1)->geometry(), QRect(8, 40, 329, 297));
    EXPECT_EQ(NativeWidget(Form1->Edit1)->geometry(), QRect(104, 8, 89, 21));
    Form1->SetBounds(320, 111, 351, 373);
    EXPECT_EQ(Form1->Left(), 320);
    EXPECT_EQ(Form1->Height(), 373);
}

TEST_F(Form1Test, TabMovesThroughListButtonEdit)
{
    ShowActive();
    QWidget* List = NativeWidget(Form1->ListBox1);
    QWidget* Button = NativeWidget(Form1->Button1);
    QWidget* Edit = NativeWidget(Form1->Edit1);
    List->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(List->hasFocus());
    QTest::keyClick(List, Qt::Key_Tab);
    EXPECT_TRUE(Button->hasFocus());
    QTest::keyClick(Button, Qt::Key_Tab);
    EXPECT_TRUE(Edit->hasFocus());
    QTest::keyClick(Edit, Qt::Key_Tab);
    EXPECT_TRUE(List->hasFocus());
    QTest::keyClick(List, Qt::Key_Backtab);
    EXPECT_TRUE(Edit->hasFocus());
}

TEST_F(Form1Test, CarriesTheIconAsA32x32PictureIn16Colours)
{
    QFile Icon(QStringLiteral(":/MAINICON"));
    ASSERT_TRUE(Icon.open(QIODevice::ReadOnly));
    const QByteArray Bytes = Icon.readAll();
    // ICONDIR (reserved 0, type 1, one image), then the entry: width, height, colour count, ..., bits per pixel.
    ASSERT_GE(Bytes.size(), 22);
    EXPECT_EQ(Bytes.left(6), QByteArray("\0\0\1\0\1\0", 6));
    EXPECT_EQ(static_cast<unsigned char>(Bytes[6]), 32);
    EXPECT_EQ(static_cast<unsigned char>(Bytes[7]), 32);
    EXPECT_EQ(static_cast<unsigned char>(Bytes[8]), 16);
    EXPECT_EQ(static_cast<unsigned char>(Bytes[12]), 4);

    // Transparent around the picture (the AND mask), opaque on it.
    const QImage Picture(QStringLiteral(":/MAINICON"));
    ASSERT_EQ(Picture.size(), QSize(32, 32));
    EXPECT_EQ(Picture.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(Picture.pixelColor(16, 16).alpha(), 255);

    const QIcon WindowIcon = QApplication::windowIcon();
    ASSERT_FALSE(WindowIcon.isNull());
    EXPECT_EQ(WindowIcon.pixmap(32, 32).size(), QSize(32, 32));
    // Decoded by the backend itself, pixel for pixel as Qt's ICO plugin reads it.
    QImageReader Reader(QStringLiteral(":/MAINICON"), "ico");
    EXPECT_TRUE(WindowIcon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
                Reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

} // namespace
