// The top-level widget of a form: its stored outer bounds across the window manager's frame.
#pragma once

#include <QRect>
#include <QWidget>

#include "Forms.h"

namespace vcl_qt {

class TFormWidget : public QWidget {
public:
    explicit TFormWidget(QWidget* Parent);

    TForm* Form = nullptr;
    AnsiString Caption;  // the exact bytes; Qt's title may differ for text that is not UTF-8
    bool Loaded = false; // the layout was read: the font goes to the widgets at once from then on

    // Outer bounds: move() places the frame; the client gets what the frame leaves of the size. Until
    // the window manager has framed the window its frame is unknown: the client takes the whole size,
    // and the first frame that becomes known is fitted once.
    void SetOuterBounds(const QRect& Bounds);

protected:
    bool event(QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    QSize FrameExtra() const;
    void FitFrameOnce();

    QRect FOuter;
    // Set by SetOuterBounds while no frame is known; cleared by the one fit, and for good once the
    // window is maximised, minimised or full screen: from then on its place and size are the user's
    // and the window manager's, never taken back.
    bool FFitPending = false;
};

} // namespace vcl_qt
