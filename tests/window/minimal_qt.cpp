// The smallest Qt window program, to compare start-up times with: one empty widget titled "Minimal".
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
