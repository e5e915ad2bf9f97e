// Win32 backend: the DPI a window is shown at, and values scaled from one DPI to another.
#include "Win32Dpi.h"

namespace vcl_win32 {

namespace {

using TGetDpiForWindow = UINT(WINAPI*)(HWND);

TGetDpiForWindow GetDpiForWindowEntry()
{
    static const TGetDpiForWindow Entry = [] {
        HMODULE User32 = GetModuleHandleA("user32.dll");
        FARPROC Proc = User32 != nullptr ? GetProcAddress(User32, "GetDpiForWindow") : nullptr;
        // Through a function type without parameters: GCC accepts that cast between function types.
        return reinterpret_cast<TGetDpiForWindow>(reinterpret_cast<void (*)()>(Proc));
    }();
    return Entry;
}

} // namespace

int WindowDpi(HWND Window)
{
    if (TGetDpiForWindow GetDpi = GetDpiForWindowEntry(); GetDpi != nullptr && Window != nullptr) {
        const UINT Dpi = GetDpi(Window);
        if (Dpi != 0)
            return static_cast<int>(Dpi);
    }
    int Dpi = 0;
    if (HDC Screen = GetDC(nullptr); Screen != nullptr) {
        Dpi = GetDeviceCaps(Screen, LOGPIXELSY);
        ReleaseDC(nullptr, Screen);
    }
    return Dpi > 0 ? Dpi : 96; // the system's own default
}

int ScaleValue(int Value, int To, int From)
{
    if (To == From || From <= 0)
        return Value;
    return MulDiv(Value, To, From);
}

RECT ScaleBounds(const RECT& Bounds, int To, int From)
{
    const int Left = ScaleValue(Bounds.left, To, From);
    const int Top = ScaleValue(Bounds.top, To, From);
    return RECT{Left, Top, Left + ScaleValue(Bounds.right - Bounds.left, To, From),
                Top + ScaleValue(Bounds.bottom - Bounds.top, To, From)};
}

} // namespace vcl_win32
