// Form1 at the DPI of the screen it runs on: bounds, font and list rows read back from the real windows.
// The screen's DPI is the prefix's (LogPixels); dpi-test.sh names it in CLASSDEVS_EXPECTED_DPI.
#include <gtest/gtest.h>

#include "WineEnvironment.h"

#include <Win32Native.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct TBox {
    int Left, Top, Width, Height;
};

bool operator==(const TBox& A, const TBox& B)
{
    return A.Left == B.Left && A.Top == B.Top && A.Width == B.Width && A.Height == B.Height;
}

std::ostream& operator<<(std::ostream& Out, const TBox& Box)
{
    return Out << Box.Left << "," << Box.Top << " " << Box.Width << "x" << Box.Height;
}

// The stored layout at each DPI: sizes and the controls' places multiplied by DPI/96 with MulDiv's
// rounding (halves away from zero); the form's place on the screen stays 320,111.
struct TScaledLayout {
    int Dpi;
    TBox Form, ListBox1, Button1, Edit1;
    int FontHeight; // lfHeight: negative, the character height
    int RowHeight;  // the list's rows (ItemHeight 13)
};

const TScaledLayout Layouts[] = {
    {96, {320, 111, 351, 373}, {8, 40, 329, 297}, {8, 8, 89, 25}, {104, 8, 89, 21}, -11, 13},
    {120, {320, 111, 439, 466}, {10, 50, 411, 371}, {10, 10, 111, 31}, {130, 10, 111, 26}, -14, 16},
    {144, {320, 111, 527, 560}, {12, 60, 494, 446}, {12, 12, 134, 38}, {156, 12, 134, 32}, -17, 20},
    {192, {320, 111, 702, 746}, {16, 80, 658, 594}, {16, 16, 178, 50}, {208, 16, 178, 42}, -22, 26},
};

const TScaledLayout* LayoutAt(int Dpi)
{
    for (const auto& Layout : Layouts)
        if (Layout.Dpi == Dpi)
            return &Layout;
    return nullptr;
}

// Outer bounds: on the screen for the form, in the form's client area for a control.
TBox OuterBox(HWND Window)
{
    RECT Rect{};
    GetWindowRect(Window, &Rect);
    if (GetWindowLongPtrA(Window, GWL_STYLE) & WS_CHILD)
        MapWindowPoints(HWND_DESKTOP, GetParent(Window), reinterpret_cast<POINT*>(&Rect), 2);
    return {Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top};
}

TBox ApiBox(const TWinControl* Control)
{
    return {Control->Left(), Control->Top(), Control->Width(), Control->Height()};
}

HFONT FontOf(HWND Window)
{
    return reinterpret_cast<HFONT>(SendMessageA(Window, WM_GETFONT, 0, 0));
}

int FontHeightOf(HWND Window)
{
    LOGFONTA Logical{};
    if (GetObjectA(FontOf(Window), sizeof Logical, &Logical) != static_cast<int>(sizeof Logical))
        return 0;
    return Logical.lfHeight;
}

void SendDpiChanged(HWND Form, int Dpi, RECT Suggested)
{
    SendMessageA(Form, WM_DPICHANGED, MAKEWPARAM(Dpi, Dpi), reinterpret_cast<LPARAM>(&Suggested));
}

class DpiTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* Named = std::getenv("CLASSDEVS_EXPECTED_DPI");
        ASSERT_NE(Named, nullptr) << "CLASSDEVS_EXPECTED_DPI is not set: run the test through dpi-test.sh";
        Dpi = std::atoi(Named);
        Expected = LayoutAt(Dpi);
        ASSERT_NE(Expected, nullptr) << "no stated layout for " << Named << " DPI";
        Form = NativeHandle(Form1);
        List = NativeHandle(Form1->ListBox1);
        Button = NativeHandle(Form1->Button1);
        Edit = NativeHandle(Form1->Edit1);
        ASSERT_TRUE(IsWindow(Form) && IsWindow(List) && IsWindow(Button) && IsWindow(Edit));
    }

    // Every window and the component library's own values against one layout of the table.
    void ExpectLayout(const TScaledLayout& Layout)
    {
        SCOPED_TRACE(std::to_string(Layout.Dpi) + " DPI");
        const struct {
            const char* Name;
            const TWinControl* Control;
            TBox Box;
        } Cases[] = {{"Form1", Form1, Layout.Form},
                     {"ListBox1", Form1->ListBox1, Layout.ListBox1},
                     {"Button1", Form1->Button1, Layout.Button1},
                     {"Edit1", Form1->Edit1, Layout.Edit1}};
        for (const auto& Case : Cases) {
            EXPECT_EQ(OuterBox(NativeHandle(Case.Control)), Case.Box) << Case.Name << " as the system has it";
            EXPECT_EQ(ApiBox(Case.Control), Case.Box) << Case.Name << " as the component library reports it";
        }
        for (HWND Control : {List, Button, Edit})
            EXPECT_EQ(FontHeightOf(Control), Layout.FontHeight);
        EXPECT_EQ(Form1->Font().Height, Layout.FontHeight);
        EXPECT_EQ(SendMessageA(List, LB_GETITEMHEIGHT, 0, 0), Layout.RowHeight);
        EXPECT_EQ(Form1->ListBox1->ItemHeight(), Layout.RowHeight);
    }

    int Dpi = 0;
    const TScaledLayout* Expected = nullptr;
    HWND Form = nullptr, List = nullptr, Button = nullptr, Edit = nullptr;
};

TEST_F(DpiTest, ProgramIsPerMonitorAwareAndSeesTheScreensDpi)
{
    HDC Screen = GetDC(nullptr);
    const int LogPixels = GetDeviceCaps(Screen, LOGPIXELSY);
    ReleaseDC(nullptr, Screen);
    EXPECT_EQ(LogPixels, Dpi) << "the prefix's LogPixels did not reach the system";
    EXPECT_EQ(static_cast<int>(GetDpiForWindow(Form)), Dpi);
    // The manifest's dpiAwareness: without it the system would report 96 and stretch the window.
    // Wine 8 does not know PerMonitorV2 and takes the next in the list, PerMonitor; both are aware
    // per monitor.
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(Form)), DPI_AWARENESS_PER_MONITOR_AWARE);
    EXPECT_EQ(Form1->PixelsPerInch(), 96) << "the layout's own DPI is kept";
}

std::string Manifest()
{
    HRSRC Found = FindResourceA(nullptr, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)); // RT_MANIFEST
    if (Found == nullptr)
        return std::string();
    const void* Data = LockResource(LoadResource(nullptr, Found));
    return std::string(static_cast<const char*>(Data), SizeofResource(nullptr, Found));
}

// Per monitor v2 first, per monitor for the systems before it (Windows 8.1's setting, and Wine's).
TEST(DpiManifest, AsksForPerMonitorAwareness)
{
    const std::string Text = Manifest();
    for (const char* Part :
         {"<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2, PerMonitor<",
          "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm<"})
        EXPECT_NE(Text.find(Part), std::string::npos) << Part;
}

TEST_F(DpiTest, BoundsFontAndRowsAreScaledAndThePositionIsNot)
{
    ExpectLayout(*Expected);
    Form1->Show();
    ExpectLayout(*Expected);
}

TEST_F(DpiTest, EveryControlLiesWhollyInsideTheClientArea)
{
    Form1->Show();
    RECT Client{};
    ASSERT_TRUE(GetClientRect(Form, &Client));
    std::printf("%d DPI: form %dx%d outside, client area %ldx%ld\n", Dpi, Expected->Form.Width, Expected->Form.Height,
                Client.right, Client.bottom);
    for (HWND Control : {List, Button, Edit}) {
        const TBox Box = OuterBox(Control);
        EXPECT_GE(Box.Left, 0);
        EXPECT_GE(Box.Top, 0);
        EXPECT_LE(Box.Left + Box.Width, Client.right) << "cut off at the right";
        EXPECT_LE(Box.Top + Box.Height, Client.bottom) << "cut off at the bottom";
    }
}

// The font is made for the scaled height, not stretched: the program asks for exactly the stored
// font at this DPI, the system's font mapper gives a face of about that height, the caption fits the
// button and a row of the list holds a line of text.
TEST_F(DpiTest, FontIsCreatedForTheScaledHeight)
{
    const HFONT Font = FontOf(List);
    ASSERT_NE(Font, nullptr);
    EXPECT_EQ(FontOf(Button), Font);
    EXPECT_EQ(FontOf(Edit), Font);

    // What the program controls: the logical font it creates, field by field.
    LOGFONTA Asked{};
    ASSERT_EQ(GetObjectA(Font, sizeof Asked, &Asked), static_cast<int>(sizeof Asked));
    EXPECT_EQ(Asked.lfHeight, Expected->FontHeight);
    EXPECT_EQ(Asked.lfWidth, 0);
    EXPECT_EQ(Asked.lfWeight, FW_NORMAL);
    EXPECT_EQ(Asked.lfItalic, 0);
    EXPECT_EQ(Asked.lfUnderline, 0);
    EXPECT_EQ(Asked.lfStrikeOut, 0);
    EXPECT_EQ(Asked.lfCharSet, DEFAULT_CHARSET);
    EXPECT_STREQ(Asked.lfFaceName, "MS Sans Serif");

    HDC Dc = GetDC(Button);
    HGDIOBJ Old = SelectObject(Dc, Font);
    TEXTMETRICA Metrics{};
    ASSERT_TRUE(GetTextMetricsA(Dc, &Metrics));
    char Face[LF_FACESIZE]{};
    GetTextFaceA(Dc, sizeof Face, Face);
    SIZE Caption{};
    ASSERT_TRUE(GetTextExtentPoint32A(Dc, "Button1", 7, &Caption));
    SelectObject(Dc, Old);
    ReleaseDC(Button, Dc);
    std::printf("%d DPI: font lfHeight %ld, face \"%s\", ascent %ld, descent %ld, internal leading %ld, cell %ld px "
                "(character %ld px), \"Button1\" %ldx%ld px\n",
                Dpi, Asked.lfHeight, Face, Metrics.tmAscent, Metrics.tmDescent, Metrics.tmInternalLeading,
                Metrics.tmHeight, Metrics.tmHeight - Metrics.tmInternalLeading, Caption.cx, Caption.cy);

    // What the mapper makes of it: a scalable face in place of the bitmap font, chosen from the
    // fonts the system has, whose character height it rounds from that face's own metrics. Wine on a
    // host with Liberation Sans gives 11, 17 and 22 pixels; in a Debian root with only DejaVu Sans,
    // whose internal leading is larger, 21 at 192 DPI. A pixel either way is the face's, not the
    // program's: the request above is the program's part.
    EXPECT_NEAR(Metrics.tmHeight - Metrics.tmInternalLeading, -Expected->FontHeight, 1);
    RECT Inside{};
    GetClientRect(Button, &Inside);
    EXPECT_LT(Caption.cx, Inside.right);
    EXPECT_LT(Caption.cy, Inside.bottom);
    EXPECT_LE(Metrics.tmHeight, Expected->RowHeight) << "a row of the list cuts its text";
}

// What the system sends when the form moves to a monitor of another DPI: every size follows, from
// the values given rather than from the last scaled ones, and the form takes the suggested rectangle.
TEST_F(DpiTest, DpiChangeScalesFromTheGivenValuesAndTakesTheSuggestedRectangle)
{
    const HFONT Before = FontOf(List);
    for (const auto& Target : Layouts) {
        if (Target.Dpi == Dpi)
            continue;
        // Another place than the stored one: the form must take this rectangle as it is.
        const RECT Suggested{200, 50, 200 + Target.Form.Width, 50 + Target.Form.Height};
        SendDpiChanged(Form, Target.Dpi, Suggested);
        TScaledLayout Moved = Target;
        Moved.Form.Left = 200;
        Moved.Form.Top = 50;
        ExpectLayout(Moved);
    }
    EXPECT_EQ(GetObjectType(Before), 0u) << "the font of the first DPI was not deleted";

    const RECT Back{Expected->Form.Left, Expected->Form.Top, Expected->Form.Left + Expected->Form.Width,
                    Expected->Form.Top + Expected->Form.Height};
    SendDpiChanged(Form, Dpi, Back);
    ExpectLayout(*Expected);
}

// Bounds the program sets count at the DPI the form is shown at, and are scaled from there.
TEST_F(DpiTest, BoundsSetAtRunTimeAreScaledFromTheirOwnDpi)
{
    const TBox Stored = ApiBox(Form1->Button1);
    Form1->Button1->SetBounds(7, 9, 101, 33);
    const int Double = Dpi * 2;
    RECT Outer{};
    GetWindowRect(Form, &Outer);
    SendDpiChanged(Form, Double,
                   RECT{Outer.left, Outer.top, Outer.left + 2 * (Outer.right - Outer.left),
                        Outer.top + 2 * (Outer.bottom - Outer.top)});
    EXPECT_EQ(OuterBox(Button), (TBox{14, 18, 202, 66}));
    SendDpiChanged(Form, Dpi, Outer);
    EXPECT_EQ(OuterBox(Button), (TBox{7, 9, 101, 33}));
    Form1->Button1->SetBounds(Stored.Left, Stored.Top, Stored.Width, Stored.Height);
    EXPECT_EQ(OuterBox(Button), Expected->Button1);
}

// A message with no DPI in it (not from the system) changes nothing.
TEST_F(DpiTest, DpiChangeWithoutADpiIsIgnored)
{
    SendDpiChanged(Form, 0, RECT{0, 0, 10, 10});
    ExpectLayout(*Expected);
}

} // namespace
