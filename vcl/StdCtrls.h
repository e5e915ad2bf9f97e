// The standard controls: push button, one-line edit, list box.
#pragma once

#include "Controls.h"

class TButton : public TWinControl {
public:
    explicit TButton(TWinControl* AParent);
    ~TButton() override;

    AnsiString Caption() const;
    void SetCaption(const AnsiString& Value);

    // Runs what a mouse click on the button runs.
    void Click();

    TNotifyEvent OnClick;
};

// A one-line edit without a length limit.
class TEdit : public TWinControl {
public:
    explicit TEdit(TWinControl* AParent);
    ~TEdit() override;

    AnsiString Text() const;
    void SetText(const AnsiString& Value);
};

// An unsorted list with one selectable line. Items gives every line back exactly as it was added;
// the control shows each on one row, whatever control characters or bytes it holds.
class TListBox : public TWinControl {
public:
    explicit TListBox(TWinControl* AParent);
    ~TListBox() override;

    // The height of a row as shown (under Win32 scaled to the DPI the list is shown at).
    int ItemHeight() const;
    void SetItemHeight(int Value);

    TStrings* const Items;

private:
    int FItemHeight = 13;
};
