// Windowed controls over Qt widgets: bounds relative to the parent, a form's outer bounds on the screen.
#include <QApplication>

#include <algorithm>
#include <stdexcept>

#include "NativeControl.h"
#include "QtFormWidget.h"
#include "QtNative.h"

void vcl_qt::RequireApplication(const char* What)
{
    if (qApp == nullptr)
        throw std::logic_error(std::string(What) + ": Application->Initialize() must come first");
}

void TNativeDeleter::operator()(TNativeControl* Native) const
{
    delete Native;
}

QWidget* NativeWidget(const TWinControl* Control)
{
    return Control != nullptr && Control->Native() != nullptr ? Control->Native()->Widget.data() : nullptr;
}

int TWinControl::Left() const
{
    const QWidget* W = NativeWidget(this);
    return W == nullptr ? 0 : (W->isWindow() ? W->frameGeometry().x() : W->x());
}

int TWinControl::Top() const
{
    const QWidget* W = NativeWidget(this);
    return W == nullptr ? 0 : (W->isWindow() ? W->frameGeometry().y() : W->y());
}

int TWinControl::Width() const
{
    const QWidget* W = NativeWidget(this);
    return W == nullptr ? 0 : (W->isWindow() ? W->frameGeometry().width() : W->width());
}

int TWinControl::Height() const
{
    const QWidget* W = NativeWidget(this);
    return W == nullptr ? 0 : (W->isWindow() ? W->frameGeometry().height() : W->height());
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    QWidget* W = NativeWidget(this);
    if (W == nullptr)
        return;
    if (auto* Form = dynamic_cast<vcl_qt::TFormWidget*>(W))
        Form->SetOuterBounds(QRect(ALeft, ATop, std::max(0, AWidth), std::max(0, AHeight)));
    else
        W->setGeometry(ALeft, ATop, std::max(0, AWidth), std::max(0, AHeight));
}
