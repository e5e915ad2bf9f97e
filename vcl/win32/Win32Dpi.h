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

} // namespace vcl_win32
