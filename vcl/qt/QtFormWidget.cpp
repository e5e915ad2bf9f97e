// The top-level widget of a form: outer bounds across the window manager's frame, fitted once, and the end
// of the run on close.
#include "QtFormWidget.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include <algorithm>

namespace vcl_qt {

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
        return;  // not framed yet, or never: without a window manager the client is the whole window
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
