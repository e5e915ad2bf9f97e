// The push button and the one-line edit over QPushButton and QLineEdit.
#include <QLineEdit>
#include <QPushButton>

#include <limits>

#include "Forms.h"
#include "NativeControl.h"
#include "StdCtrls.h"

namespace {

QPushButton* ButtonWidget(const TButton* Button)
{
    return static_cast<QPushButton*>(NativeWidget(Button));
}

QLineEdit* EditWidget(const TEdit* Edit)
{
    return static_cast<QLineEdit*>(NativeWidget(Edit));
}

} // namespace

TButton::TButton(TWinControl* AParent) : TWinControl(AParent, AParent, vcl_qt::NewPeer<QPushButton>(AParent, "TButton"))
{
    QPushButton* Button = ButtonWidget(this);
    // Neither the default nor the cancel button: Enter and Escape elsewhere in the form do not press it.
    Button->setAutoDefault(false);
    Button->setDefault(false);
    QObject::connect(Button, &QAbstractButton::clicked, Button, [this] {
        if (!OnClick)
            return;
        // No exception may cross Qt's event loop.
        try {
            OnClick(this);
        } catch (const std::exception& E) {
            Application->ShowException(E);
        }
    });
}

TButton::~TButton() = default;

AnsiString TButton::Caption() const
{
    return vcl_qt::FromQString(ButtonWidget(this)->text());
}

void TButton::SetCaption(const AnsiString& Value)
{
    ButtonWidget(this)->setText(vcl_qt::ToQString(Value));
}

void TButton::Click()
{
    // The same path as a mouse click: clicked() is emitted, and only on an enabled button.
    ButtonWidget(this)->click();
}

TEdit::TEdit(TWinControl* AParent) : TWinControl(AParent, AParent, vcl_qt::NewPeer<QLineEdit>(AParent, "TEdit"))
{
    // QLineEdit cuts text at 32767 characters unless told otherwise.
    EditWidget(this)->setMaxLength(std::numeric_limits<int>::max());
}

TEdit::~TEdit() = default;

AnsiString TEdit::Text() const
{
    return vcl_qt::FromQString(EditWidget(this)->text());
}

void TEdit::SetText(const AnsiString& Value)
{
    EditWidget(this)->setText(vcl_qt::ToQString(Value));
}
