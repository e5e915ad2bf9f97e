// The top-level widget of a form: outer bounds across the window manager's frame, and the end of the run on close.
#include "QtFormWidget.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include <algorithm>

namespace vcl_qt {

void TFormWidget::SetOuterBounds(const QRect& Bounds)
{
    FOuter = Bounds;
    FAppliedExtra = FrameExtra();
    move(FOuter.topLeft());
    resize(std::max(0, FOuter.width() - FAppliedExtra.width()), std::max(0, FOuter.height() - FAppliedExtra.height()));
}

QSize TFormWidget::FrameExtra() const
{
    if (!isVisible())
        return {0, 0};
    const QRect Frame = frameGeometry();
    const QRect Client = geometry();
    return {Frame.width() - Client.width(), Frame.height() - Client.height()};
}

void TFormWidget::FitFrame()
{
    // Only when the frame changed, so that the move and resize below cannot call for another round.
    if (!isVisible() || isMaximized() || isFullScreen() || isMinimized())
        return;
    if (FrameExtra() != FAppliedExtra)
        SetOuterBounds(FOuter);
}

bool TFormWidget::event(QEvent* Event)
{
    const bool Result = QWidget::event(Event);
    switch (Event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        FitFrame();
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
