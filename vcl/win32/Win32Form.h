// Win32 backend, inside: the peer of a form (its window, font, brush and focus) shared by its files.
#pragma once

#include "Win32Peer.h"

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
    // The form's font as shown: the one given (TForm's own) at the height scaled to the DPI shown.
    TFont ShownFont;

    void SetBackground(TColor Color);
    void ReleaseFont();
};

// The window class all forms share: registered on first use.
const char* FormWindowClass();

// GDI's COLORREF of a component library colour (system colours resolved).
COLORREF ColorToRGB(TColor Color);
