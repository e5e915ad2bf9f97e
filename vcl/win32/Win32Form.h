// Win32 backend, inside: the peer of a form (its window, font, brush and focus) shared by its files.
#pragma once

#include "Win32Native.h"

class TForm;

class TFormNative : public TNativeControl {
public:
    TFormNative();
    ~TFormNative() override;
    bool DetachesItself() const override { return true; }

    TForm* Form = nullptr;

    // The font of the form's controls: created once when the layout is loaded, deleted with the form.
    HFONT Font = nullptr;
    HBRUSH Background = nullptr;
    bool OwnsBackground = false;
    // The control that had the focus when the form was last deactivated; gets it back on activation.
    HWND FocusedChild = nullptr;
    // Set when the main form is being closed: its WM_DESTROY then ends the message loop. A form
    // destroyed by its destructor (at program end, or in a test) posts no WM_QUIT.
    bool QuitOnDestroy = false;
    bool Loaded = false;
    // The font's height as the layout or the program gave it, and the DPI it was given at (0: the
    // form's PixelsPerInch); the form's font is this scaled to the DPI the form is shown at.
    int GivenFontHeight = 0;
    int GivenFontDpi = 0;

    void SetBackground(TColor Color);
    void ReleaseFont();
};

// The window class all forms share: registered on first use.
const char* FormWindowClass();

// GDI's COLORREF of a component library colour (system colours resolved).
COLORREF ColorToRGB(TColor Color);
