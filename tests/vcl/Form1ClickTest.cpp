// Button1 runs the listing however it is pressed; Enter and Escape in Edit1 do not.
#include "Form1Fixture.h"

#include <TestCatalog.h>

#include <QPushButton>

namespace {

using testing_catalog::ScopedCatalog;

const GUID ModemGuid = {0x4D36E96D, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
const GUID PortsGuid = {0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
const AnsiString ModemGuidText = "4D36E96D-E325-11CE-BF-C1-08-00-2B-E1-03-18";
const AnsiString PortsGuidText = "4D36E978-E325-11CE-BF-C1-08-00-2B-E1-03-18";

class Form1ClickTest : public Form1Test {
protected:
    void SetUp() override
    {
        Form1Test::SetUp();
        if (HasFatalFailure())
            return;
        // The run reads this catalog, never the machine's devices.
        ASSERT_EQ(&winapi::CurrentCatalog(), &*Catalog);
        Catalog->AddClass("Modem", ModemGuid)
            .AddDevice(ModemGuid, {"modem-a", "Modem A"})
            .AddDevice(ModemGuid, {"modem-b", "Modem \xC3\x9F"})
            .AddClass("Ports", PortsGuid)
            .AddDevice(PortsGuid, {"com1", "Communications Port (COM1)"});
    }

    // The lines of a run over the class, before the line that ends the enumeration.
    static void ExpectRunOf(const std::vector<AnsiString>& Expected)
    {
        std::vector<AnsiString> Got = Lines();
        ASSERT_EQ(Got.size(), Expected.size() + 1);
        EXPECT_EQ(Got.back().rfind("SetupDiEnumDeviceInfo:", 0), 0u) << Got.back();
        Got.pop_back();
        EXPECT_EQ(Got, Expected);
        EXPECT_EQ(static_cast<int>(Expected.size() + 1), Rows().size());
    }

    ScopedCatalog Catalog;
};

void ClickThroughTheApi()
{
    Form1->Button1->Click();
}

void ClickWithTheMouse()
{
    QWidget* Button = NativeWidget(Form1->Button1);
    QTest::mouseClick(Button, Qt::LeftButton, Qt::NoModifier, Button->rect().center());
}

struct TClickWay {
    const char* Name;
    void (*Click)();
};
// Test names and failure messages show the case by its name.
void PrintTo(const TClickWay& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class Form1Click : public Form1ClickTest, public testing::WithParamInterface<TClickWay> {};

TEST_P(Form1Click, ListsTheClassOfTheEdit)
{
    ShowActive();
    Form1->Edit1->SetText("modem");
    GetParam().Click();
    ExpectRunOf({ModemGuidText, "Modem A", "Modem \xC3\x9F"});
}

TEST_P(Form1Click, ASecondClickShowsOnlyItsOwnRun)
{
    ShowActive();
    Form1->Edit1->SetText("Modem");
    GetParam().Click();
    Form1->Edit1->SetText("Ports");
    GetParam().Click();
    ExpectRunOf({PortsGuidText, "Communications Port (COM1)"});
    GetParam().Click();
    ExpectRunOf({PortsGuidText, "Communications Port (COM1)"});
}

INSTANTIATE_TEST_SUITE_P(Ways, Form1Click,
                         testing::Values(TClickWay{"Api", ClickThroughTheApi}, TClickWay{"Mouse", ClickWithTheMouse}),
                         [](const testing::TestParamInfo<TClickWay>& Info) { return std::string(Info.param.Name); });

TEST_F(Form1ClickTest, EnterAndEscapeInTheEditStartNoRun)
{
    ShowActive();
    QWidget* Edit = NativeWidget(Form1->Edit1);
    Edit->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(Edit->hasFocus());
    Form1->Edit1->SetText("Modem");
    Form1->Button1->Click();
    ExpectRunOf({ModemGuidText, "Modem A", "Modem \xC3\x9F"});

    // A run started now would show the new device.
    Catalog->AddDevice(ModemGuid, {"modem-c", "Modem C"});
    QTest::keyClick(Edit, Qt::Key_Return);
    QTest::keyClick(Edit, Qt::Key_Enter);
    QTest::keyClick(Edit, Qt::Key_Escape);
    QCoreApplication::processEvents();
    ExpectRunOf({ModemGuidText, "Modem A", "Modem \xC3\x9F"});
    EXPECT_TRUE(Form1->Visible());

    ClickWithTheMouse();
    ExpectRunOf({ModemGuidText, "Modem A", "Modem \xC3\x9F", "Modem C"});
}

TEST_F(Form1ClickTest, AnUnknownClassGivesOneLine)
{
    Form1->Edit1->SetText("NoSuchClass");
    Form1->Button1->Click();
    EXPECT_EQ(Lines(), (std::vector<AnsiString>{"!!!No such class Setup GUID"}));
}

} // namespace
