// Start-up yardstick: Form1's window written in plain Qt, with the same three widgets, places, sizes, texts and font.
#include <QApplication>
#include <QFont>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication App(argc, argv);
    QWidget Window;
    Window.setWindowTitle(QStringLiteral("Form1"));
    Window.setGeometry(320, 111, 351, 373);
    // The stored font of Form1: a family Linux lacks, the nearest sans serif, 11 pixels high.
    QFont Font;
    Font.setFamilies({QStringLiteral("MS Sans Serif")});
    Font.setStyleHint(QFont::SansSerif);
    Font.setPixelSize(11);
    Window.setFont(Font);

    QListView List(&Window);
    List.setGeometry(8, 40, 329, 297);
    List.setUniformItemSizes(true);
    QPushButton Button(QStringLiteral("Button1"), &Window);
    Button.setGeometry(8, 8, 89, 25);
    QLineEdit Edit(QStringLiteral("USB"), &Window);
    Edit.setGeometry(104, 8, 89, 21);

    Window.show();
    return QApplication::exec();
}
