// Win32 backend: TButton, TEdit and TListBox over the system's BUTTON, EDIT and LISTBOX controls.
#include <StdCtrls.h>

#include "Win32Peer.h"

#include <stdexcept>
#include <string>

namespace {

// Control IDs start well above IDOK (1) and IDCANCEL (2): IsDialogMessage sends those two as
// WM_COMMAND on Enter and Escape, and a control carrying either ID would be "pressed" by them.
int NextControlId()
{
    static int Id = 1000;
    return Id++;
}

TNativePtr CreateChild(TWinControl* Parent, DWORD ExStyle, const char* WindowClass, DWORD Style)
{
    HWND ParentHandle = NativeHandle(Parent);
    if (ParentHandle == nullptr)
        throw std::invalid_argument(std::string("a ") + WindowClass + " control needs a parent window");
    TNativePtr Peer(new TNativeControl());
    Peer->CreateHandle(ExStyle, WindowClass, WS_CHILD | WS_VISIBLE | WS_TABSTOP | Style, ParentHandle, NextControlId());
    return Peer;
}

// What a LISTBOX shows of its lines; the exact bytes of each stay in TStrings. The control is
// not asked for its lines back: it would stop at an embedded NUL.
class TListBoxStrings : public TStrings {
public:
    explicit TListBoxStrings(TNativeControl& Peer) : FPeer(Peer) {}

protected:
    void Cleared() override
    {
        FPeer.SuspendRedraw();
        if (FPeer.Handle() != nullptr)
            SendMessageA(FPeer.Handle(), LB_RESETCONTENT, 0, 0);
    }

    // A visible LISTBOX repaints its scroll bar on every LB_ADDSTRING (under Wine some 2 ms a line):
    // the lines a click handler adds are shown at once when the message loop gets control back.
    void Added(int Index) override
    {
        FPeer.SuspendRedraw();
        if (FPeer.Handle() != nullptr)
            SendMessageA(FPeer.Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Line(Index).c_str()));
    }

private:
    TNativeControl& FPeer;
};

} // namespace

// BS_PUSHBUTTON, never BS_DEFPUSHBUTTON: the button is not the form's default button.
TButton::TButton(TWinControl* AParent) : TWinControl(AParent, AParent, CreateChild(AParent, 0, "BUTTON", BS_PUSHBUTTON))
{
    Native()->OnClicked = [this] {
        const TNotifyEvent Handler = OnClick; // the handler may replace OnClick while it runs
        if (Handler)
            Handler(this);
    };
}

TButton::~TButton() = default;

AnsiString TButton::Caption() const
{
    return WindowText(Native()->Handle());
}

void TButton::SetCaption(const AnsiString& Value)
{
    if (Native()->Handle() != nullptr)
        SetWindowTextA(Native()->Handle(), Value.c_str());
}

// The notification a mouse click sends, sent (not posted) to the parent, so the handler has run
// when Click() returns. BM_CLICK would fake mouse input instead, which a hidden window may not get.
void TButton::Click()
{
    HWND Handle = Native()->Handle();
    if (Handle == nullptr)
        return;
    SendMessageA(GetParent(Handle), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Handle), BN_CLICKED),
                 reinterpret_cast<LPARAM>(Handle));
}

TEdit::TEdit(TWinControl* AParent)
    : TWinControl(AParent, AParent, CreateChild(AParent, WS_EX_CLIENTEDGE, "EDIT", ES_LEFT | ES_AUTOHSCROLL))
{
    // 0 lifts the limit of 32767 characters an EDIT starts with to the largest the system allows.
    SendMessageA(Native()->Handle(), EM_SETLIMITTEXT, 0, 0);
}

TEdit::~TEdit() = default;

AnsiString TEdit::Text() const
{
    return WindowText(Native()->Handle());
}

void TEdit::SetText(const AnsiString& Value)
{
    if (Native()->Handle() != nullptr)
        SetWindowTextA(Native()->Handle(), Value.c_str());
}

// No LBS_SORT (LBS_STANDARD would bring it), single selection; LBS_NOINTEGRALHEIGHT keeps the
// stored height instead of rounding it down to whole rows.
TListBox::TListBox(TWinControl* AParent)
    : TWinControl(AParent, AParent,
                  CreateChild(AParent, WS_EX_CLIENTEDGE, "LISTBOX",
                              WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS)),
      Items(new TListBoxStrings(*Native()))
{
}

TListBox::~TListBox()
{
    delete Items;
}

// The row height as shown: the one given, scaled from the DPI it was given at.
int TListBox::ItemHeight() const
{
    return Native()->Scale.Shown(FItemHeight, Native()->Scale.GivenItemHeightDpi);
}

// WM_SETFONT resets a LISTBOX's row height to the font's, so the form sets it again after the font.
// The height is in pixels at the DPI the list is shown at, and scaled with the form.
void TListBox::SetItemHeight(int Value)
{
    FItemHeight = Value;
    Native()->Scale.GivenItemHeightDpi = Native()->Scale.GivenNow();
    if (Native()->Handle() != nullptr)
        SendMessageA(Native()->Handle(), LB_SETITEMHEIGHT, 0, MAKELPARAM(ItemHeight(), 0));
}
