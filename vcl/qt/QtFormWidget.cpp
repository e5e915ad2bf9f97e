// The top-level widget of a form: outer bounds across the window manager's frame, fitted once, and the end
// of the run on close.
#include "QtFormWidget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QCoreApplication>

#include <algorithm>

namespace vcl_qt {

namespace {

// To assistive technology a form is a window named by its caption, as a form on Windows is; Qt's
// default for a plain top-level widget is a client area, which a screen reader does not announce.
QAccessibleInterface* FormAccessible(const QString&, QObject* Object)
{
    if (auto* Form = dynamic_cast<TFormWidget*>(Object))
        return new QAccessibleWidget(Form, QAccessible::Window);
    return nullptr;
}

} // namespace

TFormWidget::TFormWidget(QWidget* Parent) : QWidget(Parent)
{
    static const bool Installed = (QAccessible::installFactory(FormAccessible), true);
    (void)Installed;
}

void TFormWidget::SetOuterBounds(const QRect& Bounds)
{
    FOuter = Bounds;
    const QSize Extra = FrameExtra();
    FFitPending = Extra.isNull();
    move(FOuter.topLeft());
    resize(std::max(0, FOuter.width() - Extra.width()), std::max(0, FOuter.height() - Extra.height()));
}

QSize TFormWidget::FrameExtra() const
{
    if (!isVisible())
        return {0, 0};
    const QRect Frame = frameGeometry();
    const QRect Client = geometry();
    return {Frame.width() - Client.width(), Frame.height() - Client.height()};
}

void TFormWidget::FitFrameOnce()
{
    if (!FFitPending || !isVisible())
        return;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
        FFitPending = false;
        return;
    }
    if (FrameExtra().isNull())
        return; // not framed yet, or never: without a window manager the client is the whole window
    SetOuterBounds(FOuter);
    FFitPending = false;
}

bool TFormWidget::event(QEvent* Event)
{
    const bool Result = QWidget::event(Event);
    switch (Event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        FitFrameOnce();
        break;
    default:
        break;
    }
    return Result;
}

void TFormWidget::closeEvent(QCloseEvent* Event)
{
    Event->accept();
    // Closing the main window ends the run at once; with no running loop quit() does nothing.
    if (Application != nullptr && Application->MainForm() == Form)
        QCoreApplication::quit();
}

} // namespace vcl_qt
