// The Qt backend's peer of a control: its widget.
#pragma once

#include <QPointer>
#include <QWidget>

#include "Controls.h"
#include "QtNative.h"

class TNativeControl {
public:
    explicit TNativeControl(QWidget* AWidget) : Widget(AWidget) {}
    ~TNativeControl() { delete Widget.data(); }
    TNativeControl(const TNativeControl&) = delete;
    TNativeControl& operator=(const TNativeControl&) = delete;

    // Guarded: a widget may go with its parent widget before its control goes.
    QPointer<QWidget> Widget;
};

namespace vcl_qt {

// Throws std::logic_error when there is no QApplication yet: Qt would abort on the first widget.
void RequireApplication(const char* What);

// A peer with a new widget of class W inside the parent's widget.
template <class W> TNativePtr NewPeer(TWinControl* Parent, const char* What)
{
    RequireApplication(What);
    QWidget* ParentWidget =
        Parent != nullptr && Parent->Native() != nullptr ? Parent->Native()->Widget.data() : nullptr;
    return TNativePtr(new TNativeControl(new W(ParentWidget)));
}

// Qt's text for 8-bit text from the layout or the program (UTF-8 on Linux).
inline QString ToQString(const AnsiString& Text)
{
    return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
}

inline AnsiString FromQString(const QString& Text)
{
    const QByteArray Bytes = Text.toUtf8();
    return AnsiString(Bytes.constData(), static_cast<std::size_t>(Bytes.size()));
}

} // namespace vcl_qt
