// Form1 on a real X server at one DPI setting: Qt's high-DPI scaling is the only one that applies.
// dpi_test.sh runs it under Xvfb once per setting (Xft.dpi, QT_SCALE_FACTOR) and names the setting
// in CLASSDEVS_DPI_CASE. In device-independent pixels everything keeps the stored values; in device
// pixels, what the screen shows, it is the stored values times the device pixel ratio.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QtNative.h>
#include <Unit1.h>

namespace {

struct TSize {
    int Width, Height;
};

// What each setting must give: the device pixel ratio, and in device pixels the window's size and
// what is drawn of each control and of the font.
struct TSetting {
    const char* Name;
    double Ratio;
    TSize Window, ListBox1, Button1, Edit1;
    double FontPixels;
};

const TSetting Settings[] = {
    {"96", 1.0, {351, 373}, {329, 297}, {89, 25}, {89, 21}, 11.0},
    {"120", 1.25, {439, 466}, {411, 371}, {111, 31}, {111, 26}, 13.75},
    {"144", 1.5, {527, 560}, {494, 446}, {134, 38}, {134, 32}, 16.5},
    {"192", 2.0, {702, 746}, {658, 594}, {178, 50}, {178, 42}, 22.0},
    {"scale2", 2.0, {702, 746}, {658, 594}, {178, 50}, {178, 42}, 22.0},
};

struct TStored {
    const char* Name;
    QRect Bounds;
};

const TSetting* Setting()
{
    const char* Name = std::getenv("CLASSDEVS_DPI_CASE");
    for (const auto& S : Settings)
        if (Name != nullptr && std::strcmp(Name, S.Name) == 0)
            return &S;
    return nullptr;
}

class QtDpiTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Application->Initialize();
        Application->CreateForm(Form1);
        Form1->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(NativeWidget(Form1)));
    }

    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through dpi_test.sh";
        Expected = Setting();
        ASSERT_NE(Expected, nullptr) << "CLASSDEVS_DPI_CASE names no setting: run through dpi_test.sh";
        ASSERT_NE(Form1, nullptr);
    }

    const TSetting* Expected = nullptr;
};

TEST_F(QtDpiTest, ScreenIsNinetySixDpiInDeviceIndependentPixels)
{
    const QScreen* Screen = NativeWidget(Form1)->screen();
    EXPECT_DOUBLE_EQ(Screen->devicePixelRatio(), Expected->Ratio);
    EXPECT_DOUBLE_EQ(NativeWidget(Form1)->devicePixelRatioF(), Expected->Ratio);
    EXPECT_DOUBLE_EQ(Screen->logicalDotsPerInch(), 96.0);
}

// The component library reports and sets the stored values: it scales nothing itself.
TEST_F(QtDpiTest, BoundsAndFontKeepTheStoredValues)
{
    const std::pair<const TWinControl*, TStored> Cases[] = {
        {Form1, {"Form1", QRect(320, 111, 351, 373)}},
        {Form1->ListBox1, {"ListBox1", QRect(8, 40, 329, 297)}},
        {Form1->Button1, {"Button1", QRect(8, 8, 89, 25)}},
        {Form1->Edit1, {"Edit1", QRect(104, 8, 89, 21)}},
    };
    for (const auto& [Control, Stored] : Cases) {
        SCOPED_TRACE(Stored.Name);
        EXPECT_EQ(QRect(Control->Left(), Control->Top(), Control->Width(), Control->Height()), Stored.Bounds);
        if (Control != Form1) {
            EXPECT_EQ(NativeWidget(Control)->geometry(), Stored.Bounds);
        }
        EXPECT_EQ(QFontInfo(NativeWidget(Control)->font()).pixelSize(), 11);
    }
    EXPECT_EQ(Form1->Font().Height, -11);
    EXPECT_EQ(Form1->ListBox1->ItemHeight(), 13);
}

// What is drawn: the window's backing store and each control's picture, in device pixels.
TEST_F(QtDpiTest, WhatIsDrawnIsScaledOnceByQt)
{
    QWidget* Window = NativeWidget(Form1);
    const QSize Native = Window->windowHandle()->size() * Window->windowHandle()->devicePixelRatio();
    const struct {
        const char* Name;
        QWidget* Widget;
        TSize Size;
    } Cases[] = {{"Form1", Window, Expected->Window},
                 {"ListBox1", NativeWidget(Form1->ListBox1), Expected->ListBox1},
                 {"Button1", NativeWidget(Form1->Button1), Expected->Button1},
                 {"Edit1", NativeWidget(Form1->Edit1), Expected->Edit1}};
    std::printf("%-7s %-5s %-10s", "setting", "ratio", "window");
    for (const auto& Case : Cases) {
        if (Case.Widget != Window)
            std::printf(" %-10s", Case.Name);
    }
    std::printf(" font px\n%-7s %-5.2f %4dx%-5d", Expected->Name, Expected->Ratio, Native.width(), Native.height());
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QPixmap Picture = Case.Widget->grab();
        EXPECT_EQ(Picture.deviceIndependentSize().toSize(), Case.Widget->size());
        EXPECT_EQ(Picture.size(), QSize(Case.Size.Width, Case.Size.Height));
        if (Case.Widget != Window)
            std::printf(" %4dx%-5d", Picture.width(), Picture.height());
    }
    const double FontPixels = QFontInfo(Window->font()).pixelSize() * Window->devicePixelRatioF();
    std::printf(" %.2f\n", FontPixels);
    EXPECT_EQ(Native, QSize(Expected->Window.Width, Expected->Window.Height));
    EXPECT_DOUBLE_EQ(FontPixels, Expected->FontPixels);
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const int Status = RUN_ALL_TESTS();
    delete Application; // the forms and the QApplication, before static destruction
    Application = nullptr;
    return Status;
}
