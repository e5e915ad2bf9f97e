// Windowed controls: bounds, tab order, colours and fonts shared by the form and its controls.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Classes.h"

// A colour: 0x00BBGGRR, or a system colour as 0x80000000 | the system colour index.
using TColor = std::uint32_t;
constexpr TColor clBtnFace = 0x8000000F;
constexpr TColor clWindowText = 0x80000008;
constexpr TColor clWindow = 0x80000005;

// The font's character set as the stored layout names it (DEFAULT_CHARSET there). Not named after the
// Windows macro, so that no include order can turn this declaration into a macro expansion.
constexpr int DefaultCharset = 1;

struct TFontStyles {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

struct TFont {
    AnsiString Name = "MS Sans Serif";
    int Height = -11; // negative: the character height in pixels
    int Charset = DefaultCharset;
    TColor Color = clWindowText;
    TFontStyles Style;
};

// The backend's peer of a control (a Qt widget or a Win32 window); defined by the backend, which
// also says how one is deleted.
class TNativeControl;
struct TNativeDeleter {
    void operator()(TNativeControl* Native) const;
};
using TNativePtr = std::unique_ptr<TNativeControl, TNativeDeleter>;

// A control with a native window. Children are owned by their parent and placed in its client area.
class TWinControl : public TComponent {
public:
    ~TWinControl() override;

    // For a form the outer bounds on the screen; for a control relative to the parent's client area.
    // In the pixels the form is shown in: under Win32 the layout's values scaled to the DPI of the
    // form's monitor, under Qt device-independent pixels (Qt scales them to the screen itself).
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    void SetLeft(int Value) { SetBounds(Value, Top(), Width(), Height()); }
    void SetTop(int Value) { SetBounds(Left(), Value, Width(), Height()); }
    void SetWidth(int Value) { SetBounds(Left(), Top(), Value, Height()); }
    void SetHeight(int Value) { SetBounds(Left(), Top(), Width(), Value); }

    // Position in the parent's tab order; -1 until set.
    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int Value) { FTabOrder = Value; }

    TWinControl* Parent() const { return FParent; }
    TNativeControl* Native() const { return FNative.get(); }

    // The controls placed in this one, in the order of their creation.
    const std::vector<TWinControl*>& Controls() const { return FControls; }
    // The same in the order Tab moves through them: by TabOrder, those without one last, ties in the
    // order of creation.
    std::vector<TWinControl*> TabOrdered() const;

protected:
    // A control placed in AParent (none for a form), shown by ANative.
    TWinControl(TComponent* AOwner, TWinControl* AParent, TNativePtr ANative);

private:
    TWinControl* FParent;
    int FTabOrder = -1;
    TNativePtr FNative;
    std::vector<TWinControl*> FControls;
};
