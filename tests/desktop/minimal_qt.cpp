// The smallest Qt window program, the start-up reference: one empty widget titled "Minimal", which starts no
// fontconfig.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication App(argc, argv);
    QWidget Window;
    Window.setWindowTitle(QStringLiteral("Minimal"));
    Window.setGeometry(320, 111, 351, 373);
    Window.show();
    return QApplication::exec();
}
