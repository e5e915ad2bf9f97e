// Form1 from its stored layout, read back from the real Win32 windows rather than from our own objects.
#include <gtest/gtest.h>

#include "WineEnvironment.h"

#include <Win32Native.h>

namespace {

RECT OuterBounds(HWND Window)
{
    RECT Rect{};
    GetWindowRect(Window, &Rect);
    if (GetWindowLongPtrA(Window, GWL_STYLE) & WS_CHILD)
        MapWindowPoints(HWND_DESKTOP, GetParent(Window), reinterpret_cast<POINT*>(&Rect), 2);
    return Rect;
}

std::string WindowClassOf(HWND Window)
{
    char Name[64] = {};
    GetClassNameA(Window, Name, sizeof Name);
    return Name;
}

std::string WindowTextOf(HWND Window)
{
    char Text[256] = {};
    const int Length = GetWindowTextA(Window, Text, sizeof Text);
    return std::string(Text, Length > 0 ? Length : 0);
}

LONG_PTR StyleOf(HWND Window)
{
    return GetWindowLongPtrA(Window, GWL_STYLE);
}

// The state a test leaves behind must not leak into the next: an empty list, "USB" in the edit.
class FormTest : public testing::Test {
protected:
    void SetUp() override
    {
        Form = NativeHandle(Form1);
        List = NativeHandle(Form1->ListBox1);
        Button = NativeHandle(Form1->Button1);
        Edit = NativeHandle(Form1->Edit1);
        ASSERT_TRUE(IsWindow(Form) && IsWindow(List) && IsWindow(Button) && IsWindow(Edit));
    }
    void TearDown() override
    {
        Form1->ListBox1->Items->Clear();
        Form1->Edit1->SetText("USB");
    }
    HWND Form = nullptr, List = nullptr, Button = nullptr, Edit = nullptr;
};

TEST_F(FormTest, WindowsHaveTheStoredBounds)
{
    const struct {
        const char* Name;
        TWinControl* Control;
        RECT Stored;
    } Cases[] = {
        {"Form1", Form1, {320, 111, 320 + 351, 111 + 373}},
        {"ListBox1", Form1->ListBox1, {8, 40, 8 + 329, 40 + 297}},
        {"Button1", Form1->Button1, {8, 8, 8 + 89, 8 + 25}},
        {"Edit1", Form1->Edit1, {104, 8, 104 + 89, 8 + 21}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const RECT Actual = OuterBounds(NativeHandle(Case.Control));
        EXPECT_EQ(Actual.left, Case.Stored.left);
        EXPECT_EQ(Actual.top, Case.Stored.top);
        EXPECT_EQ(Actual.right, Case.Stored.right);
        EXPECT_EQ(Actual.bottom, Case.Stored.bottom);
        EXPECT_EQ(Case.Control->Left(), Case.Stored.left);
        EXPECT_EQ(Case.Control->Width(), Case.Stored.right - Case.Stored.left);
    }
    EXPECT_EQ(GetParent(List), Form);
    EXPECT_EQ(GetAncestor(Form, GA_PARENT), GetDesktopWindow()) << "Form1 is a top-level window";
}

TEST_F(FormTest, ControlsAreTheSystemsWithTheStoredSettings)
{
    EXPECT_EQ(WindowClassOf(List), "ListBox");
    EXPECT_EQ(WindowClassOf(Button), "Button");
    EXPECT_EQ(WindowClassOf(Edit), "Edit");

    EXPECT_EQ(WindowTextOf(Form), "Form1");
    EXPECT_EQ(Form1->Caption(), "Form1");
    EXPECT_EQ(WindowTextOf(Button), "Button1");
    EXPECT_EQ(WindowTextOf(Edit), "USB");
    EXPECT_EQ(Form1->Edit1->Text(), "USB");
    EXPECT_EQ(SendMessageA(List, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(Form1->ListBox1->Items->Count(), 0);

    // The list: unsorted, one selection, its stored height kept, rows of the stored height.
    EXPECT_EQ(StyleOf(List) & (LBS_SORT | LBS_MULTIPLESEL | LBS_EXTENDEDSEL | LBS_NOSEL), 0);
    EXPECT_NE(StyleOf(List) & LBS_NOINTEGRALHEIGHT, 0);
    EXPECT_EQ(SendMessageA(List, LB_GETITEMHEIGHT, 0, 0), 13);
    // The button: a plain push button, never the default one.
    EXPECT_EQ(StyleOf(Button) & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_EQ(SendMessageA(Button, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, 0);
    // The edit: no length limit worth the name (the system's default is 32767), scrolling sideways.
    EXPECT_GT(static_cast<unsigned long>(SendMessageA(Edit, EM_GETLIMITTEXT, 0, 0)), 0x7FFF0000ul);
    EXPECT_NE(StyleOf(Edit) & ES_AUTOHSCROLL, 0);
    // IsDialogMessage sends IDOK and IDCANCEL for Enter and Escape: no control may carry them.
    for (HWND Control : {List, Button, Edit}) {
        EXPECT_NE(StyleOf(Control) & WS_TABSTOP, 0);
        EXPECT_NE(GetDlgCtrlID(Control), IDOK);
        EXPECT_NE(GetDlgCtrlID(Control), IDCANCEL);
    }
}

TEST_F(FormTest, StoredFontIsOneFontOnEveryControl)
{
    const HFONT Font = reinterpret_cast<HFONT>(SendMessageA(List, WM_GETFONT, 0, 0));
    ASSERT_NE(Font, nullptr);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(Button, WM_GETFONT, 0, 0)), Font);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(Edit, WM_GETFONT, 0, 0)), Font);
    LOGFONTA Logical{};
    ASSERT_EQ(GetObjectA(Font, sizeof Logical, &Logical), static_cast<int>(sizeof Logical));
    EXPECT_EQ(Logical.lfHeight, -11);
    EXPECT_STREQ(Logical.lfFaceName, "MS Sans Serif");
    EXPECT_EQ(Logical.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(Logical.lfWeight, FW_NORMAL);
    EXPECT_FALSE(Logical.lfItalic);
}

TEST_F(FormTest, FormClassHasButtonFaceBackgroundAndTheProgramsIcon)
{
    EXPECT_EQ(GetClassLongPtrA(Form, GCLP_HBRBACKGROUND), static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
    EXPECT_NE(GetClassLongPtrA(Form, GCLP_HICON), 0u) << "MAINICON not loaded from the resources";
    EXPECT_EQ(Form1->Color(), clBtnFace);
}

// Tab order from the layout: ListBox1, Button1, Edit1, and round again; the z-order carries it.
TEST_F(FormTest, TabMovesThroughTheControlsInStoredOrder)
{
    EXPECT_EQ(GetWindow(Form, GW_CHILD), List);
    EXPECT_EQ(GetWindow(List, GW_HWNDNEXT), Button);
    EXPECT_EQ(GetWindow(Button, GW_HWNDNEXT), Edit);
    EXPECT_EQ(Form1->ListBox1->TabOrder(), 0);
    EXPECT_EQ(Form1->Button1->TabOrder(), 1);
    EXPECT_EQ(Form1->Edit1->TabOrder(), 2);

    EXPECT_EQ(GetNextDlgTabItem(Form, List, FALSE), Button);
    EXPECT_EQ(GetNextDlgTabItem(Form, Button, FALSE), Edit);
    EXPECT_EQ(GetNextDlgTabItem(Form, Edit, FALSE), List);
    EXPECT_EQ(GetNextDlgTabItem(Form, List, TRUE), Edit);
}

// What the message loop does with a key: IsDialogMessage first, as Run() does.
void PressKey(HWND Form, HWND Target, WPARAM Key)
{
    MSG Message{Target, WM_KEYDOWN, Key, 1, 0, {0, 0}};
    if (!IsDialogMessageA(Form, &Message)) {
        TranslateMessage(&Message);
        DispatchMessageA(&Message);
    }
    Message.message = WM_KEYUP;
    Message.lParam = static_cast<LPARAM>(0xC0000001u);
    if (!IsDialogMessageA(Form, &Message))
        DispatchMessageA(&Message);
}

TEST_F(FormTest, EnterAndEscapeInTheEditStartNothingAndCloseNothing)
{
    Form1->Show();
    Form1->Edit1->SetText("NoSuchClass");
    SetFocus(Edit);
    ASSERT_EQ(GetFocus(), Edit);
    for (WPARAM Key : {VK_RETURN, VK_ESCAPE}) {
        PressKey(Form, Edit, Key);
        EXPECT_EQ(Form1->ListBox1->Items->Count(), 0) << "key " << Key << " ran the click handler";
        EXPECT_TRUE(IsWindow(Form));
        EXPECT_TRUE(Form1->Visible());
    }
    // The same path does reach the button when the user means it: Space on the focused button.
    SetFocus(Button);
    PressKey(Form, Button, VK_SPACE);
    MSG Pending;
    while (PeekMessageA(&Pending, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&Pending);
    EXPECT_EQ(Lines(*Form1->ListBox1->Items), std::vector<std::string>{"!!!No such class Setup GUID"});
}

TEST_F(FormTest, TabKeyMovesTheFocus)
{
    Form1->Show();
    SetFocus(List);
    ASSERT_EQ(GetFocus(), List);
    for (HWND Next : {Button, Edit, List}) {
        PressKey(Form, GetFocus(), VK_TAB);
        EXPECT_EQ(GetFocus(), Next);
    }
}

// Click() sends what a mouse click sends; BM_CLICK, the system's own click, reaches the same handler.
TEST_F(FormTest, ClickAndTheSystemsClickRunTheHandlerBeforeReturning)
{
    Form1->Edit1->SetText("NoSuchClass");
    Form1->Button1->Click();
    EXPECT_EQ(Lines(*Form1->ListBox1->Items), std::vector<std::string>{"!!!No such class Setup GUID"});
    Form1->ListBox1->Items->Clear();
    Form1->Show();
    SendMessageA(Button, BM_CLICK, 0, 0);
    EXPECT_EQ(Lines(*Form1->ListBox1->Items), std::vector<std::string>{"!!!No such class Setup GUID"});
}

// The EDIT starts with a limit of 32767 characters; a longer class name must come through whole.
TEST_F(FormTest, EditTakesTextBeyondTheSystemsDefaultLimit)
{
    const std::string Long(40000, 'a');
    Form1->Edit1->SetText(Long);
    EXPECT_EQ(Form1->Edit1->Text(), Long);
    EXPECT_EQ(GetWindowTextLengthA(Edit), 40000);
    EXPECT_EQ(RunForm(Long + "x"), std::vector<std::string>{"!!!No such class Setup GUID"});
}

// Items gives back each line's exact bytes; the LISTBOX shows one row per line.
TEST_F(FormTest, ListKeepsEveryLineExactly)
{
    const std::vector<std::string> Added = {"SetupDiEnumDeviceInfo:No more data is available.\r\n",
                                            "two\nlines",
                                            std::string("nul\0inside", 10),
                                            "\xC4\xE9\xFF",
                                            "",
                                            std::string(5000, 'w')};
    for (const std::string& Line : Added)
        Form1->ListBox1->Items->Add(Line);
    EXPECT_EQ(Lines(*Form1->ListBox1->Items), Added);
    EXPECT_EQ(SendMessageA(List, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(Added.size()));
    char Row[64] = {};
    ASSERT_EQ(SendMessageA(List, LB_GETTEXTLEN, 3, 0), 3);
    SendMessageA(List, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(Row));
    EXPECT_STREQ(Row, "\xC4\xE9\xFF") << "the row shows the ANSI bytes unchanged";
    EXPECT_THROW(Form1->ListBox1->Items->Strings(static_cast<int>(Added.size())), std::out_of_range);
    EXPECT_THROW(Form1->ListBox1->Items->Strings(-1), std::out_of_range);

    Form1->ListBox1->Items->Clear();
    EXPECT_EQ(SendMessageA(List, LB_GETCOUNT, 0, 0), 0);
}

// A visible list repaints on every line unless told otherwise; the lines show once the loop runs.
TEST_F(FormTest, ManyLinesOnAShownFormAreAddedQuicklyAndThenShown)
{
    Form1->Show();
    ASSERT_TRUE(IsWindowVisible(List));
    const DWORD Start = GetTickCount();
    for (int I = 0; I < 20000; ++I)
        Form1->ListBox1->Items->Add("line " + std::to_string(I));
    const DWORD Elapsed = GetTickCount() - Start;
    std::printf("20000 lines added to the shown list in %lu ms\n", static_cast<unsigned long>(Elapsed));
    EXPECT_EQ(SendMessageA(List, LB_GETCOUNT, 0, 0), 20000);
    EXPECT_LT(Elapsed, 5000u);

    MSG Pending;
    while (PeekMessageA(&Pending, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&Pending);
    EXPECT_TRUE(IsWindowVisible(List)) << "painting of the list was not switched back on";
    EXPECT_FALSE(RedrawSuspended(Form1->ListBox1));
}

} // namespace
