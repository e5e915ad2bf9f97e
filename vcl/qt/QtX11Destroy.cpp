// A form whose X window another client destroys (xdotool windowclose, a window manager gone wrong) closes like any
// other.
#include <QAbstractNativeEventFilter>
#include <QApplication>

#include <cstdint>

#include "QtFormWidget.h"
#include "QtForms.h"

namespace {

// The layout of an X11 DestroyNotify event as xcb delivers it (the X protocol's wire format).
struct TDestroyNotify {
    std::uint8_t ResponseType;
    std::uint8_t Pad;
    std::uint16_t Sequence;
    std::uint32_t Event;
    std::uint32_t Window;
};
constexpr std::uint8_t DestroyNotify = 17;

class TDestroyFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr* /*Result*/) override
    {
        if (EventType != "xcb_generic_event_t")
            return false;
        const auto* Event = static_cast<const TDestroyNotify*>(Message);
        if ((Event->ResponseType & 0x7F) != DestroyNotify || Event->Window != Event->Event)
            return false;
        for (TForm* Form : vcl_qt::LiveForms()) {
            QWidget* Widget = NativeWidget(Form);
            if (Widget != nullptr && Widget->testAttribute(Qt::WA_WState_Created) &&
                Widget->internalWinId() == Event->Window) {
                // Qt learns nothing of it by itself: the widget would stay "visible" without a window.
                QMetaObject::invokeMethod(
                    Widget, [Widget] { Widget->close(); }, Qt::QueuedConnection);
                break;
            }
        }
        return false;
    }
};

} // namespace

void vcl_qt::WatchForeignDestroy()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    static TDestroyFilter Filter;
    qApp->installNativeEventFilter(&Filter);
}
