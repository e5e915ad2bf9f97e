// The top-level widget of a form: keeps the stored outer bounds once the window manager's frame is known.
#pragma once

#include <QRect>
#include <QWidget>

#include "Forms.h"

namespace vcl_qt {

class TFormWidget : public QWidget {
public:
    explicit TFormWidget(QWidget* Parent) : QWidget(Parent) {}

    TForm* Form = nullptr;
    AnsiString Caption;  // the exact bytes; Qt's title may differ for text that is not UTF-8
    bool Loaded = false; // the layout was read: the font goes to the widgets at once from then on

    // Outer bounds: move() places the frame; the client gets what the frame leaves of the size.
    void SetOuterBounds(const QRect& Bounds);

protected:
    bool event(QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    // Frame margins are known only once the window manager has framed the window.
    QSize FrameExtra() const;
    void FitFrame();

    QRect FOuter;
    QSize FAppliedExtra;
};

} // namespace vcl_qt
