// Win32 backend: TForm as a top-level window, its window procedure, font, colour and tab order.
#include <Forms.h>
#include <StdCtrls.h>

#include "Win32Dpi.h"
#include "Win32Form.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <vector>

namespace {

TFormNative* FormPeer(const TForm& Form)
{
    return static_cast<TFormNative*>(Form.Native());
}

std::vector<TNativeControl*> ChildPeers(HWND Form)
{
    std::vector<TNativeControl*> Peers;
    for (HWND Child = GetWindow(Form, GW_CHILD); Child != nullptr; Child = GetWindow(Child, GW_HWNDNEXT))
        if (TNativeControl* Peer = TNativeControl::FromHandle(Child))
            Peers.push_back(Peer);
    return Peers;
}

bool CanTakeFocus(HWND Window)
{
    const LONG_PTR Style = GetWindowLongPtrA(Window, GWL_STYLE);
    return (Style & WS_TABSTOP) && (Style & WS_VISIBLE) && !(Style & WS_DISABLED);
}

// Like a dialog: the remembered control, else the first in tab order (the top of the z-order).
void RestoreFocus(HWND Form, TFormNative& Peer)
{
    HWND Target = nullptr;
    if (Peer.FocusedChild != nullptr && IsWindow(Peer.FocusedChild) && IsChild(Form, Peer.FocusedChild))
        Target = Peer.FocusedChild;
    for (HWND Child = GetWindow(Form, GW_CHILD); Target == nullptr && Child != nullptr;
         Child = GetWindow(Child, GW_HWNDNEXT))
        if (CanTakeFocus(Child))
            Target = Child;
    if (Target != nullptr)
        SetFocus(Target);
}

void RunClicked(TNativeControl& Peer)
{
    try {
        if (Peer.OnClicked)
            Peer.OnClicked();
    } catch (const std::exception& E) {
        // An exception must not unwind through the system's frames of the window procedure.
        if (Application != nullptr)
            Application->ShowException(E);
    } catch (...) {
        if (Application != nullptr)
            Application->ShowException(std::runtime_error("unknown exception in an event handler"));
    }
}

void ApplyFont(const TForm& Form, TFormNative& Peer, const TFont& Font);

// The font as shown: the one given, at the height scaled from the DPI it was given at.
void ShowFont(const TForm& Form, TFormNative& Peer, const TFont& Given)
{
    Peer.ShownFont = Given;
    Peer.ShownFont.Height = Peer.Scale.Shown(Given.Height, Peer.Scale.GivenFontDpi);
    if (Peer.Loaded && Peer.Handle() != nullptr)
        ApplyFont(Form, Peer, Peer.ShownFont);
}

// Shows the form at Dpi: every control's bounds, the list's rows and the font's height scaled from
// what the layout or the program gave them to Dpi, which stays as it was given. The form's position
// is never scaled: on loading only its size is; on a change of DPI it takes the rectangle the system
// suggests.
void ScaleTo(TForm& Form, TFormNative& Peer, int Dpi, const RECT* Suggested)
{
    HWND Window = Peer.Handle();
    const int LayoutDpi = Form.PixelsPerInch();
    const int OldDpi = Peer.Scale.Dpi();
    Peer.Scale.ShowAt(Dpi, LayoutDpi);

    RECT Outer{};
    GetWindowRect(Window, &Outer);
    RECT NewOuter = Outer;
    if (Suggested != nullptr) {
        NewOuter = *Suggested;
    } else {
        NewOuter.right = Outer.left + vcl_win32::ScaleValue(Outer.right - Outer.left, Dpi, OldDpi);
        NewOuter.bottom = Outer.top + vcl_win32::ScaleValue(Outer.bottom - Outer.top, Dpi, OldDpi);
    }
    if (!EqualRect(&NewOuter, &Outer) && !IsIconic(Window) && !IsZoomed(Window)) {
        Peer.Bounds = NewOuter;
        SetWindowPos(Window, nullptr, NewOuter.left, NewOuter.top, NewOuter.right - NewOuter.left,
                     NewOuter.bottom - NewOuter.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    for (TWinControl* Control : Form.Controls()) {
        TNativeControl* Child = Control->Native();
        Child->Scale.ShowAt(Dpi, LayoutDpi);
        const RECT Bounds = Child->Scale.ShownBounds();
        Child->Bounds = Bounds;
        SetWindowPos(Child->Handle(), nullptr, Bounds.left, Bounds.top, Bounds.right - Bounds.left,
                     Bounds.bottom - Bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The GDI font is made again for the scaled height; ApplyFont gives each list its scaled rows.
    ShowFont(Form, Peer, Form.GivenFont());
}

LRESULT CALLBACK FormWindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    if (Message == WM_NCCREATE) {
        auto* Create = reinterpret_cast<CREATESTRUCTA*>(LParam);
        static_cast<TNativeControl*>(Create->lpCreateParams)->Attach(Window);
    }
    auto* Peer = static_cast<TFormNative*>(TNativeControl::FromHandle(Window));
    if (Peer == nullptr)
        return DefWindowProcA(Window, Message, WParam, LParam);

    switch (Message) {
    case WM_COMMAND:
        // Only a button of this form counts. IsDialogMessage turns Enter and Escape into
        // WM_COMMAND IDOK / IDCANCEL with no control behind them: those do nothing here.
        if (HIWORD(WParam) == BN_CLICKED && LParam != 0) {
            HWND From = reinterpret_cast<HWND>(LParam);
            TNativeControl* Child = GetParent(From) == Window ? TNativeControl::FromHandle(From) : nullptr;
            if (Child != nullptr)
                RunClicked(*Child);
        }
        return 0;
    case WM_VCL_RESUME_REDRAW: {
        HWND From = reinterpret_cast<HWND>(WParam);
        if (TNativeControl* Child = GetParent(From) == Window ? TNativeControl::FromHandle(From) : nullptr)
            Child->ResumeRedraw();
        return 0;
    }
    case WM_ERASEBKGND: {
        RECT Client;
        GetClientRect(Window, &Client);
        FillRect(reinterpret_cast<HDC>(WParam), &Client,
                 Peer->Background != nullptr ? Peer->Background : GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC: {
        // The system's colours for the control, with the text in the form's font colour.
        const LRESULT Brush = DefWindowProcA(Window, Message, WParam, LParam);
        if (TForm* Form = Peer->Form)
            SetTextColor(reinterpret_cast<HDC>(WParam), ColorToRGB(Form->Font().Color));
        return Brush;
    }
    case vcl_win32::WmDpiChanged: {
        // Before the layout is loaded its values are still arriving at the layout's DPI: Loaded()
        // takes the window's DPI then.
        TForm* Form = Peer->Form;
        const int Dpi = HIWORD(WParam);
        if (Form != nullptr && Peer->Loaded && Dpi > 0)
            ScaleTo(*Form, *Peer, Dpi, reinterpret_cast<const RECT*>(LParam));
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(WParam) == WA_INACTIVE) {
            HWND Focus = GetFocus();
            if (Focus != nullptr && IsChild(Window, Focus))
                Peer->FocusedChild = Focus;
        } else if (!HIWORD(WParam)) {
            RestoreFocus(Window, *Peer);
        }
        return 0;
    case WM_SETFOCUS:
        RestoreFocus(Window, *Peer);
        return 0;
    case WM_CLOSE:
        if (Application != nullptr && Application->MainForm() == Peer->Form) {
            Peer->QuitOnDestroy = true;
            DestroyWindow(Window);
        } else {
            ShowWindow(Window, SW_HIDE);
        }
        return 0;
    case WM_DESTROY: {
        // Windows destroys the children with the form: their peers must not use the handles after.
        for (TNativeControl* Child : ChildPeers(Window))
            Child->Detach();
        const bool Quit = Peer->QuitOnDestroy;
        Peer->Detach();
        if (Quit)
            PostQuitMessage(0);
        return 0;
    }
    default:
        return DefWindowProcA(Window, Message, WParam, LParam);
    }
}

HFONT CreateFormFont(const TFont& Font)
{
    return CreateFontA(Font.Height, 0, 0, 0, Font.Style.Bold ? FW_BOLD : FW_NORMAL, Font.Style.Italic,
                       Font.Style.Underline, Font.Style.StrikeOut, static_cast<BYTE>(Font.Charset), OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, Font.Name.c_str());
}

void ApplyFont(const TForm& Form, TFormNative& Peer, const TFont& Font)
{
    HFONT Old = Peer.Font;
    Peer.Font = CreateFormFont(Font);
    for (TWinControl* Control : Form.Controls()) {
        HWND Child = NativeHandle(Control);
        SendMessageA(Child, WM_SETFONT, reinterpret_cast<WPARAM>(Peer.Font), TRUE);
        if (auto* List = dynamic_cast<TListBox*>(Control))
            SendMessageA(Child, LB_SETITEMHEIGHT, 0, MAKELPARAM(List->ItemHeight(), 0));
    }
    if (Old != nullptr)
        DeleteObject(Old);
}

// The dialog manager moves the focus along the z-order: the control first in tab order on top.
void ApplyTabOrder(const TForm& Form)
{
    HWND After = HWND_TOP;
    for (TWinControl* Control : Form.TabOrdered()) {
        SetWindowPos(NativeHandle(Control), After, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        After = NativeHandle(Control);
    }
}

} // namespace

TFormNative::TFormNative() = default;

TFormNative::~TFormNative()
{
    DestroyHandle();
    ReleaseFont();
    if (OwnsBackground)
        DeleteObject(Background);
}

void TFormNative::ReleaseFont()
{
    if (Font != nullptr)
        DeleteObject(Font);
    Font = nullptr;
}

void TFormNative::SetBackground(TColor Color)
{
    if (OwnsBackground)
        DeleteObject(Background);
    OwnsBackground = (Color & 0x80000000u) == 0;
    Background = OwnsBackground ? CreateSolidBrush(ColorToRGB(Color)) : GetSysColorBrush(Color & 0xFFu);
}

COLORREF ColorToRGB(TColor Color)
{
    return (Color & 0x80000000u) ? GetSysColor(static_cast<int>(Color & 0xFFu)) : static_cast<COLORREF>(Color);
}

const char* FormWindowClass()
{
    static const char* const Name = [] {
        const char* ClassName = "ClassdevsVclForm";
        WNDCLASSEXA Class{};
        Class.cbSize = sizeof Class;
        Class.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
        Class.lpfnWndProc = FormWindowProc;
        Class.hInstance = GetModuleHandleA(nullptr);
        Class.hIcon = LoadIconA(Class.hInstance, "MAINICON");
        Class.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        Class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        Class.lpszClassName = ClassName;
        RegisterClassExA(&Class);
        return ClassName;
    }();
    return Name;
}

namespace {

TNativePtr CreateFormPeer()
{
    auto Peer = std::make_unique<TFormNative>();
    Peer->CreateHandle(0, FormWindowClass(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, nullptr, 0);
    return TNativePtr(Peer.release());
}

} // namespace

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner, nullptr, CreateFormPeer())
{
    FormPeer(*this)->Form = this;
    FormPeer(*this)->SetBackground(FColor);
    FormPeer(*this)->ShownFont = FFont;
}

// The window goes first, its children with it; the controls' objects follow in ~TComponent.
TForm::~TForm()
{
    FormPeer(*this)->DestroyHandle();
    FormPeer(*this)->ReleaseFont();
}

AnsiString TForm::Caption() const
{
    return WindowText(Native()->Handle());
}

void TForm::SetCaption(const AnsiString& Value)
{
    if (Native()->Handle() != nullptr)
        SetWindowTextA(Native()->Handle(), Value.c_str());
}

void TForm::SetColor(TColor Value)
{
    FColor = Value;
    FormPeer(*this)->SetBackground(Value);
    if (Native()->Handle() != nullptr)
        InvalidateRect(Native()->Handle(), nullptr, TRUE);
}

// The layout sets the font one property at a time: the GDI font is made once, in Loaded().
// Its height is in pixels at the DPI the form is shown at (before loading: at PixelsPerInch).
void TForm::SetFont(const TFont& Value)
{
    FFont = Value;
    TFormNative* Peer = FormPeer(*this);
    Peer->Scale.GivenFontDpi = Peer->Scale.GivenNow();
    ShowFont(*this, *Peer, FFont);
}

const TFont& TForm::Font() const
{
    return FormPeer(*this)->ShownFont;
}

void TForm::Loaded()
{
    TFormNative* Peer = FormPeer(*this);
    Peer->Loaded = true;
    if (Peer->Handle() == nullptr)
        return;
    // The layout's values are at PixelsPerInch: the form is scaled to the DPI of its monitor.
    ScaleTo(*this, *Peer, vcl_win32::WindowDpi(Peer->Handle()), nullptr);
    ApplyTabOrder(*this);
}

void TForm::Show()
{
    HWND Handle = Native()->Handle();
    if (Handle == nullptr)
        return;
    ShowWindow(Handle, SW_SHOW);
    UpdateWindow(Handle);
}

void TForm::Close()
{
    if (Native()->Handle() != nullptr)
        SendMessageA(Native()->Handle(), WM_CLOSE, 0, 0);
}

bool TForm::Visible() const
{
    return Native()->Handle() != nullptr && IsWindowVisible(Native()->Handle());
}
