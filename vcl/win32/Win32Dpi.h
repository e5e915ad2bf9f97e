// Win32 backend: the DPI a window is shown at, and values scaled from one DPI to another.
#pragma once

#include "Win32Native.h"

namespace vcl_win32 {

// Sent to a top-level window of a per-monitor DPI aware program when its DPI changes (it moved to a
// monitor of another DPI, or the user changed the scale): the low word of WPARAM is the new
// horizontal DPI, the high word the vertical one (the two are equal), and LPARAM points to the
// RECT the system suggests for the window at the new DPI, in screen coordinates.
constexpr UINT WmDpiChanged = 0x02E0;

// The DPI the window is shown at. GetDpiForWindow gives that of its monitor, where the system has
// it (Windows 10 1607 and later; looked up at run time, so that the program still starts on
// Windows 7); else the screen's LOGPIXELSY, the DPI of the whole system.
int WindowDpi(HWND Window);

// Value, given at From DPI, at To DPI: MulDiv's rounding (to the nearest, halves away from zero).
int ScaleValue(int Value, int To, int From);

// A rectangle's left, top, width and height scaled each on its own, as the component library
// scales a control's bounds.
RECT ScaleBounds(const RECT& Bounds, int To, int From);

// Every DPI fact of a window: the DPI it is shown at, and the DPI at which each value the layout or
// the program gave it was given (the values are the control's own: its bounds here, a list box's row
// height, a form's font). What shows is each value scaled from the DPI it was given at to the DPI
// shown. A change of DPI scales from what was given again, so that moving between monitors gathers
// no rounding error, and showing a scaled value never changes what was given.
class TDpiState {
public:
    // Shown at Dpi, in a form laid out at LayoutDpi (its PixelsPerInch).
    void ShowAt(int Dpi, int LayoutDpi)
    {
        FDpi = Dpi;
        FLayoutDpi = LayoutDpi;
    }
    // The DPI shown at: the layout's while the form is read from it.
    int Dpi() const { return FDpi != 0 ? FDpi : FLayoutDpi; }
    // The DPI a value given now is given at; 0 for the layout's, while the form is read from it.
    int GivenNow() const { return FDpi; }

    // Value, given at GivenDpi, as shown.
    int Shown(int Value, int GivenDpi) const { return ScaleValue(Value, Dpi(), GivenAt(GivenDpi)); }
    RECT ShownBounds() const { return ScaleBounds(GivenBounds, Dpi(), GivenAt(GivenBoundsDpi)); }

    RECT GivenBounds{0, 0, 0, 0};
    int GivenBoundsDpi = 0;
    int GivenItemHeightDpi = 0;
    int GivenFontDpi = 0;

private:
    int GivenAt(int GivenDpi) const { return GivenDpi != 0 ? GivenDpi : FLayoutDpi; }

    int FDpi = 0;
    int FLayoutDpi = 96;
};

} // namespace vcl_win32
