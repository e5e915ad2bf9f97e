// Win32 backend, inside: the peer of a control, the window behind a TWinControl.
#pragma once

#include "Win32Dpi.h"
#include "Win32Native.h"

#include <functional>

class TNativeControl {
public:
    TNativeControl() = default;
    virtual ~TNativeControl();
    TNativeControl(const TNativeControl&) = delete;
    TNativeControl& operator=(const TNativeControl&) = delete;

    // Creates the window; throws std::runtime_error with the system's reason when it cannot.
    void CreateHandle(DWORD ExStyle, const char* WindowClass, DWORD Style, HWND Parent, int Id);
    void DestroyHandle();
    // True for a window whose own procedure detaches it in WM_DESTROY (a form, which has to see
    // its WM_DESTROY to let go of its children); a system control is detached before it goes.
    virtual bool DetachesItself() const { return false; }
    HWND Handle() const { return FHandle; }

    // The window's own procedure calls these: its handle is known from WM_NCCREATE on,
    // and is gone once Windows has destroyed it together with its parent.
    void Attach(HWND Handle);
    void Detach();

    // The peer stored in the window, or nullptr for a window this library did not create.
    static TNativeControl* FromHandle(HWND Handle);

    // Run when the window's parent gets BN_CLICKED from it: from a mouse click, the keyboard or Click().
    std::function<void()> OnClicked;
    // Painting held back while many changes arrive inside one message (a click handler's lines):
    // Suspend turns WM_SETREDRAW off and posts WM_VCL_RESUME_REDRAW to the parent form, whose
    // procedure calls Resume when the message loop comes back to it.
    void SuspendRedraw();
    void ResumeRedraw();
    bool RedrawSuspended() const { return FRedrawSuspended; }

    // The bounds last set, reported once the window is gone.
    RECT Bounds{0, 0, 0, 0};
    // The DPI it is shown at and what it was given at which DPI.
    vcl_win32::TDpiState Scale;

private:
    HWND FHandle = nullptr;
    bool FRedrawSuspended = false;
};

// Posted to a form for one of its controls (WPARAM: the control's window).
constexpr UINT WM_VCL_RESUME_REDRAW = WM_APP + 0x100;
