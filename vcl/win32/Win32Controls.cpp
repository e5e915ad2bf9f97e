// Win32 backend: the window behind every control, and the bounds of controls and forms.
#include "Win32Peer.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The library's mark on its own windows, beside the peer pointer in GWLP_USERDATA: a window of a
// system class that someone else subclassed may carry user data of its own.
const char* const PeerProperty = "classdevs.vcl.peer";

} // namespace

TNativeControl::~TNativeControl()
{
    DestroyHandle();
}

void TNativeControl::CreateHandle(DWORD ExStyle, const char* WindowClass, DWORD Style, HWND Parent, int Id)
{
    // A child's menu argument is its control ID; a top-level window's own procedure gets the peer
    // through the creation parameter, in WM_NCCREATE, before any other message it handles.
    const bool Child = (Style & WS_CHILD) != 0;
    const HMENU Menu = Child ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)) : nullptr;
    HWND Created = CreateWindowExA(ExStyle, WindowClass, "", Style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, Parent, Menu, GetModuleHandleA(nullptr), Child ? nullptr : this);
    if (Created == nullptr)
        throw std::runtime_error("cannot create a window of class " + std::string(WindowClass) + " (error " +
                                 std::to_string(GetLastError()) + ")");
    Attach(Created);
}

void TNativeControl::Attach(HWND Handle)
{
    FHandle = Handle;
    SetWindowLongPtrA(Handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetPropA(Handle, PeerProperty, reinterpret_cast<HANDLE>(this));
}

void TNativeControl::Detach()
{
    if (FHandle == nullptr)
        return;
    RemovePropA(FHandle, PeerProperty);
    SetWindowLongPtrA(FHandle, GWLP_USERDATA, 0);
    FHandle = nullptr;
}

void TNativeControl::DestroyHandle()
{
    if (FHandle == nullptr)
        return;
    HWND Handle = FHandle;
    if (!DetachesItself())
        Detach();
    DestroyWindow(Handle);
    FHandle = nullptr;
}

TNativeControl* TNativeControl::FromHandle(HWND Handle)
{
    if (Handle == nullptr)
        return nullptr;
    auto* Peer = reinterpret_cast<TNativeControl*>(GetPropA(Handle, PeerProperty));
    if (Peer == nullptr || Peer->FHandle != Handle)
        return nullptr;
    return Peer;
}

void TNativeControl::SuspendRedraw()
{
    if (FHandle == nullptr || FRedrawSuspended || !IsWindowVisible(FHandle))
        return;
    // Posted first: if the queue cannot take it, painting is never switched off.
    if (!PostMessageA(GetParent(FHandle), WM_VCL_RESUME_REDRAW, reinterpret_cast<WPARAM>(FHandle), 0))
        return;
    SendMessageA(FHandle, WM_SETREDRAW, FALSE, 0);
    FRedrawSuspended = true;
}

void TNativeControl::ResumeRedraw()
{
    if (!FRedrawSuspended)
        return;
    FRedrawSuspended = false;
    if (FHandle == nullptr)
        return;
    SendMessageA(FHandle, WM_SETREDRAW, TRUE, 0);
    // The scroll bar is in the non-client area: RDW_FRAME brings it up to date as well.
    RedrawWindow(FHandle, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

AnsiString WindowText(HWND Handle)
{
    if (Handle == nullptr)
        return AnsiString();
    const int Length = GetWindowTextLengthA(Handle);
    if (Length <= 0)
        return AnsiString();
    std::vector<char> Buffer(static_cast<size_t>(Length) + 1);
    const int Copied = GetWindowTextA(Handle, Buffer.data(), Length + 1);
    return AnsiString(Buffer.data(), static_cast<size_t>(Copied > 0 ? Copied : 0));
}

HWND NativeHandle(const TWinControl* Control)
{
    return Control != nullptr && Control->Native() != nullptr ? Control->Native()->Handle() : nullptr;
}

bool RedrawSuspended(const TWinControl* Control)
{
    return Control != nullptr && Control->Native() != nullptr && Control->Native()->RedrawSuspended();
}

namespace {

// Outer bounds: on the screen for a top-level window, in the parent's client area for a child.
RECT CurrentBounds(const TNativeControl& Peer)
{
    HWND Handle = Peer.Handle();
    if (Handle == nullptr)
        return Peer.Bounds;
    RECT Rect;
    if (IsIconic(Handle)) {
        // A minimised window sits off-screen; its place to come back to is the one that counts.
        WINDOWPLACEMENT Placement{};
        Placement.length = sizeof Placement;
        GetWindowPlacement(Handle, &Placement);
        return Placement.rcNormalPosition;
    }
    GetWindowRect(Handle, &Rect);
    HWND Parent = (GetWindowLongPtrA(Handle, GWL_STYLE) & WS_CHILD) ? GetParent(Handle) : nullptr;
    if (Parent != nullptr)
        MapWindowPoints(HWND_DESKTOP, Parent, reinterpret_cast<POINT*>(&Rect), 2);
    return Rect;
}

} // namespace

void TNativeDeleter::operator()(TNativeControl* Native) const
{
    delete Native;
}

int TWinControl::Left() const
{
    return CurrentBounds(*FNative).left;
}

int TWinControl::Top() const
{
    return CurrentBounds(*FNative).top;
}

int TWinControl::Width() const
{
    const RECT Rect = CurrentBounds(*FNative);
    return Rect.right - Rect.left;
}

int TWinControl::Height() const
{
    const RECT Rect = CurrentBounds(*FNative);
    return Rect.bottom - Rect.top;
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    FNative->Bounds = RECT{ALeft, ATop, ALeft + AWidth, ATop + AHeight};
    FNative->Scale.GivenBounds = FNative->Bounds;
    FNative->Scale.GivenBoundsDpi = FNative->Scale.GivenNow();
    if (FNative->Handle() != nullptr)
        SetWindowPos(FNative->Handle(), nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}
