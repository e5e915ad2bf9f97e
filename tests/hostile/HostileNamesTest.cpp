// Hostile class names typed into Form1, against the real class table over a mocked /sys: each gives exactly
// the lines it should, writes nothing anywhere and leaves no descriptor open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

#include <Form1Lines.h>
#include <QtNative.h>
#include <Unit1.h>

#include "MockMachine.h"
#include "ProcessProbe.h"

namespace {

using form1_lines::Lines;
using form1_lines::ListLines;

const std::string NoSuchClass = "!!!No such class Setup GUID";
const std::string UsbGuidLine = "36FC9E60-C465-11CF-80-56-44-45-53-54-00-00";
const std::string PortsGuidLine = "4D36E978-E325-11CE-BF-C1-08-00-2B-E1-03-18";
const std::string EndOfSet = "SetupDiEnumDeviceInfo:No more data is available.\r\n";

struct NameCase {
    const char* Label;
    std::string Name;
    bool Typeable; // also typed key by key: printable and valid UTF-8
    Lines Expected;
    bool OnlyFirstLine = false; // a real class: its devices are the udev tests' business, its GUID is ours
};

std::vector<NameCase> Cases()
{
    const Lines None{NoSuchClass};
    return {
        // Real classes, so that the table shows it can tell a class from a non-class.
        {"RealClass", "USB", true, {UsbGuidLine}, true},
        {"RealClassOtherCase",
         "pOrTs",
         true,
         {PortsGuidLine, "FT232R USB UART", "Communications Port (COM1)", EndOfSet}},
        {"Empty", "", false, None},
        {"SixtyFourKiB", std::string(64 * 1024, 'U'), false, None},
        {"SixtyFourKiBOfAClassName",
         [] {
             std::string S;
             while (S.size() < 64 * 1024)
                 S += "USB";
             return S;
         }(),
         false, None},
        {"SpaceBefore", " USB", true, None},
        {"SpaceAfter", "USB ", true, None},
        {"SpacesAround", "  Ports  ", true, None},
        {"TabBefore", "\tUSB", false, None},
        {"NonAsciiLookalike", "\xC3\x9CSB", true, None},                   // ÜSB
        {"FullWidth", "\xEF\xBC\xB5\xEF\xBC\xB3\xEF\xBC\xA2", true, None}, // ＵＳＢ
        {"DotlessI", "D\xC4\xB1splay", true, None},                        // Dısplay: no Unicode case folding
        {"DottedCapitalI", "D\xC4\xB0SPLAY", true, None},                  // DİSPLAY
        {"InvalidUtf8", "USB\xC0", false, None},
        {"InvalidUtf8Alone", "\xFF\xFE\xFD", false, None},
        {"LoneContinuationBytes", "\x80\x80USB", false, None},
        {"NulInside", std::string("USB\0Net", 7), false, None},
        {"NulFirst", std::string("\0USB", 4), false, None},
        {"NewlineAfter", "USB\n", false, None},
        {"CarriageReturnLineFeed", "Ports\r\n", false, None},
        {"ControlCharacters", "\x01\x02\x03\x7F", false, None},
        {"TerminalEscape", "\x1B[31mUSB\x1B[0m", false, None},
        {"FormatDirectives", "%s%n%x", true, None},
        {"ManyFormatDirectives", "%s%s%s%s%s%s%s%s%n%n%n%n%p%99999999d", true, None},
        {"PathUp", "../../etc/passwd", true, None},
        {"SysfsPath", "/sys/class/net", true, None},
        {"ClassThenPath", "USB/../Net", true, None},
        {"Glob", "US*", true, None},
        {"GlobAll", "*", true, None},
        {"Regex", ".*", true, None},
        {"GuidAsName", "{4D36E968-E325-11CE-BFC1-08002BE10318}", true, None},
        {"GuidWithoutBraces", "4D36E968-E325-11CE-BFC1-08002BE10318", true, None},
        {"SqlLike", "'; DROP TABLE classes;--", true, None},
        {"QuotedClass", "\"USB\"", true, None},
        {"ShellLike", "$(reboot)`id`", true, None},
    };
}

void ExpectLines(const NameCase& Case)
{
    const Lines Got = ListLines();
    if (Case.OnlyFirstLine) {
        ASSERT_FALSE(Got.empty());
        EXPECT_EQ(Got.front(), Case.Expected.front());
    } else {
        EXPECT_EQ(Got, Case.Expected);
    }
}

// Typed key by key into the focused edit, as a user would.
void TypeName(const std::string& Name)
{
    auto* Edit = static_cast<QLineEdit*>(NativeWidget(Form1->Edit1));
    Form1->Edit1->SetText("");
    Edit->setFocus();
    // QTest::keyClicks takes ASCII only; a character beyond it arrives as a keyboard layout sends it: an
    // unknown key carrying the character's text.
    for (char32_t C : QString::fromUtf8(Name.data(), static_cast<int>(Name.size())).toUcs4()) {
        if (C < 0x80)
            QTest::keyClick(Edit, static_cast<char>(C));
        else
            QTest::sendKeyEvent(QTest::Click, Edit, Qt::Key_unknown, QString::fromUcs4(&C, 1), Qt::NoModifier);
    }
}

class HostileNames : public testing::Test {
protected:
    void SetUp() override { MOCK_MACHINE_OR_SKIP(Laptop); }
    void TearDown() override
    {
        winapi::InstallCatalog(nullptr);
        Form1->Edit1->SetText("USB");
        Form1->ListBox1->Items->Clear();
    }
    std::unique_ptr<MockLaptop> Laptop;
};

TEST_F(HostileNames, EachGivesItsLinesAndTouchesNothing)
{
    Form1->Show();
    QWidget* Window = NativeWidget(Form1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    Window->activateWindow();
    QApplication::setActiveWindow(Window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window));

    // One run first, so that whatever is opened once and kept (the hwdb, fonts) is open before counting.
    Form1->Edit1->SetText("USB");
    Form1->Button1->Click();
    const int Descriptors = probe::OpenDescriptors();
    std::vector<std::vector<std::string>> Before;
    for (const std::string& Directory : probe::PrivateDirectories())
        Before.push_back(probe::FilesBelow(Directory));

    for (const NameCase& Case : Cases()) {
        SCOPED_TRACE(Case.Label);
        Form1->Edit1->SetText(Case.Name);
        // Invalid UTF-8 cannot stand in the edit's Unicode text: it comes back replaced, and still names no class.
        const QByteArray Bytes(Case.Name.data(), static_cast<int>(Case.Name.size()));
        if (QString::fromUtf8(Bytes).toUtf8() == Bytes) {
            EXPECT_EQ(Form1->Edit1->Text(), Case.Name) << "the edit did not keep the text";
        }
        EXPECT_EQ(Form1->Edit1->Text().size() >= 64 * 1024, Case.Name.size() >= 64 * 1024);
        Form1->Button1->Click();
        ExpectLines(Case);

        if (Case.Typeable) {
            SCOPED_TRACE("typed");
            TypeName(Case.Name);
            EXPECT_EQ(Form1->Edit1->Text(), Case.Name);
            Form1->Button1->Click();
            ExpectLines(Case);
        }
    }

    EXPECT_EQ(probe::OpenDescriptors(), Descriptors) << "a run left a descriptor open";
    for (std::size_t I = 0; I < Before.size(); ++I)
        EXPECT_EQ(probe::FilesBelow(probe::PrivateDirectories()[I]), Before[I])
            << "something was written below " << probe::PrivateDirectories()[I];
}

} // namespace
