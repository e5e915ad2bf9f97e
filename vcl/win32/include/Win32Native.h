// What the Win32 backend shows its tests: the window behind a control.
#pragma once

#include <Controls.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// A window's text, of any length; empty for no window.
AnsiString WindowText(HWND Handle);

// The window handle of a control; nullptr once its window has been destroyed.
HWND NativeHandle(const TWinControl* Control);

// True while the control holds its painting back, as it does while many changes arrive inside one
// message (a click handler's lines), until the message loop comes back to its form.
bool RedrawSuspended(const TWinControl* Control);
