// The application object over QApplication: start-up without a display, the message loop, teardown before exit.
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Backend.h"
#include "NativeControl.h"
#include "QtForms.h"
#include "QtIcon.h"
#include "StoredLayout.h"

// Never destroyed by a static destructor: Qt's own statics may be gone by then. Run() and
// ~TApplication tear the widgets and the QApplication down in the right order instead.
TApplication* Application = new TApplication();

namespace {

// A plain pointer: a static destructor would destroy it after Qt's own statics and under forms
// still alive when start-up failed.
QApplication* TheQApplication = nullptr;

// Qt keeps argc by reference and argv for the life of the QApplication. The program's own name
// only: Qt must not see (and act on) the user's arguments.
int Argc = 1;
char* Argv[] = {program_invocation_name, nullptr};

struct THeldMessage {
    QtMsgType Type;
    std::string Category;
    QString Text;
};
std::vector<THeldMessage>* HeldMessages = nullptr;

// While the platform plugin starts: a fatal message means there is no display to show the window
// on. Qt would abort with a core dump and a paragraph; one line and status 1 say it better.
void StartupMessageHandler(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
    if (Type == QtFatalMsg) {
        if (Text.contains(QLatin1String("platform plugin")))
            std::fprintf(stderr, "%s: no display: set DISPLAY, or run it under a virtual one: xvfb-run %s\n",
                         program_invocation_short_name, program_invocation_name);
        else
            std::fprintf(stderr, "%s: %s\n", program_invocation_short_name,
                         Text.section(QLatin1Char('\n'), 0, 0).toLocal8Bit().constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (HeldMessages != nullptr)
        HeldMessages->push_back({Type, Context.category != nullptr ? Context.category : "", Text});
}

void ReplayMessages(const std::vector<THeldMessage>& Messages)
{
    for (const auto& Message : Messages) {
        const char* Category = Message.Category.empty() ? nullptr : Message.Category.c_str();
        QMessageLogger Logger(nullptr, 0, nullptr, Category);
        const QByteArray Text = Message.Text.toLocal8Bit();
        switch (Message.Type) {
        case QtDebugMsg:
            Logger.debug("%s", Text.constData());
            break;
        case QtInfoMsg:
            Logger.info("%s", Text.constData());
            break;
        case QtWarningMsg:
            Logger.warning("%s", Text.constData());
            break;
        default:
            Logger.critical("%s", Text.constData());
            break;
        }
    }
}

// Widgets must go while the QApplication still exists, and both before static destruction.
void TearDown()
{
    while (!vcl_qt::LiveForms().empty())
        delete vcl_qt::LiveForms().back();
    if (TheQApplication != nullptr && QGuiApplication::platformName() == QLatin1String("wayland")) {
        // Qt 6.4's Wayland client stops its two event threads one after the other when the display
        // goes; one can stop holding a prepared read, and the other then waits for it in
        // wl_display_read_events for ever (or sees the connection drop under it and exits with
        // status 1). The windows are gone by now and nothing else is held but memory and the
        // connection, which the kernel takes back: the process ends here, with the run's status.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    delete TheQApplication;
    TheQApplication = nullptr;
}

} // namespace

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication()
{
    TearDown();
    FMainForm = nullptr;
}

void TApplication::Initialize()
{
    if (TheQApplication != nullptr)
        return;
    // The platform plugin's messages stay back until it has started: they are noise when it cannot.
    std::vector<THeldMessage> Held;
    HeldMessages = &Held;
    QtMessageHandler Previous = qInstallMessageHandler(StartupMessageHandler);
    TheQApplication = new QApplication(Argc, Argv);
    qInstallMessageHandler(Previous);
    HeldMessages = nullptr;
    ReplayMessages(Held);

    vcl_qt::WatchForeignDestroy();
    // Only the main form's closing ends the run.
    QApplication::setQuitOnLastWindowClosed(false);
    // Decoded here: Qt's image reader would search every image plugin and load the ICO one, a good part
    // of start-up. Only an icon of a kind the decoder leaves to it goes there, with the format named
    // (a resource name without a suffix would send Qt through the MIME database as well).
    QFile IconFile(QStringLiteral(":/MAINICON"));
    if (IconFile.open(QIODevice::ReadOnly)) {
        const QByteArray Bytes = IconFile.readAll();
        QImage Icon = vcl_qt::DecodeIconBitmap(Bytes);
        if (Icon.isNull()) {
            QBuffer Buffer;
            Buffer.setData(Bytes);
            Icon = QImageReader(&Buffer, "ico").read();
        }
        if (!Icon.isNull())
            QApplication::setWindowIcon(QIcon(QPixmap::fromImage(Icon)));
    }
}

void TApplication::Run()
{
    if (TheQApplication == nullptr)
        return;
    const auto& Forms = vcl_qt::LiveForms();
    const bool HasMainForm = std::find(Forms.begin(), Forms.end(), FMainForm) != Forms.end();
    if (HasMainForm) {
        FMainForm->Show();
        QApplication::exec();
    }
    // The run is over: the widgets and the QApplication go now, not in static destruction.
    TearDown();
    FMainForm = nullptr;
}

void TApplication::ShowException(const std::exception& E)
{
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, E.what());
    std::fflush(stderr);
}

AnsiString vcl_backend::LoadResourceText(const AnsiString& Name)
{
    // Carried in the executable through Qt's resource system, under ":/" and the resource's name.
    QFile File(QStringLiteral(":/") + vcl_qt::ToQString(Name));
    if (Name.empty() || Name.find('/') != AnsiString::npos || !File.open(QIODevice::ReadOnly))
        throw EStoredLayoutError("the executable carries no resource " + Name);
    const QByteArray Bytes = File.readAll();
    return AnsiString(Bytes.constData(), static_cast<std::size_t>(Bytes.size()));
}
