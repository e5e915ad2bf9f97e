// Building a form from a stored layout: every setting reaches its control, and what the form cannot take is an error.
#include <gtest/gtest.h>

#include <ostream>

#include <Forms.h>
#include <StdCtrls.h>
#include <StoredLayout.h>

#include <memory>

namespace {

class TTestForm : public TForm {
public:
    using TForm::TForm;
    TListBox* ListBox1 = nullptr;
    TButton* Button1 = nullptr;
    TEdit* Edit1 = nullptr;
    int Clicks = 0;
    void Button1Click(TObject*) { ++Clicks; }

    const TPublishedTable& Published() const override
    {
        static const TPublishedTable Table = TPublishedTable("TTestForm")
                                                 .Field("ListBox1", &TTestForm::ListBox1)
                                                 .Field("Button1", &TTestForm::Button1)
                                                 .Field("Edit1", &TTestForm::Edit1)
                                                 .Method("Button1Click", &TTestForm::Button1Click);
        return Table;
    }
};

// The program's own layout, for a form of the test's class; the cases below change one line of it.
const AnsiString BaseLayout = R"(object Form1: TTestForm
  Left = 320
  Top = 111
  Width = 351
  Height = 373
  Caption = 'Form1'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 13
  object ListBox1: TListBox
    Left = 8
    Top = 40
    Width = 329
    Height = 297
    ItemHeight = 13
    TabOrder = 0
  end
  object Button1: TButton
    Left = 8
    Top = 8
    Width = 89
    Height = 25
    Caption = 'Button1'
    TabOrder = 1
    OnClick = Button1Click
  end
  object Edit1: TEdit
    Left = 104
    Top = 8
    Width = 89
    Height = 21
    TabOrder = 2
    Text = 'USB'
  end
end
)";

AnsiString Changed(AnsiString Text, const AnsiString& Find, const AnsiString& Replace)
{
    const std::size_t At = Text.find(Find);
    if (At == AnsiString::npos)
        throw std::logic_error("the base layout has no " + Find);
    return Text.replace(At, Find.size(), Replace);
}

AnsiString Changed(const AnsiString& Find, const AnsiString& Replace)
{
    return Changed(BaseLayout, Find, Replace);
}

std::unique_ptr<TTestForm> ReadForm(const AnsiString& Text)
{
    auto Form = std::make_unique<TTestForm>(nullptr);
    Form->ReadLayout(Text);
    return Form;
}

TEST(LayoutBinder, SetsEverySettingOfTheLayout)
{
    const auto Form = ReadForm(BaseLayout);
    EXPECT_EQ(Form->Name(), "Form1");
    EXPECT_EQ(Form->Caption(), "Form1");
    EXPECT_EQ(Form->Color(), clBtnFace);
    EXPECT_EQ(Form->Font().Name, "MS Sans Serif");
    EXPECT_EQ(Form->Font().Height, -11);
    EXPECT_EQ(Form->Font().Charset, DefaultCharset);
    EXPECT_EQ(Form->Font().Color, clWindowText);
    EXPECT_FALSE(Form->Font().Style.Bold || Form->Font().Style.Italic || Form->Font().Style.Underline ||
                 Form->Font().Style.StrikeOut);
    EXPECT_EQ(Form->PixelsPerInch(), 96);
    EXPECT_EQ(Form->TextHeight(), 13);
    ASSERT_NE(Form->ListBox1, nullptr);
    ASSERT_NE(Form->Button1, nullptr);
    ASSERT_NE(Form->Edit1, nullptr);
    EXPECT_EQ(Form->ListBox1->Name(), "ListBox1");
    EXPECT_EQ(Form->ListBox1->ItemHeight(), 13);
    EXPECT_EQ(Form->Button1->Caption(), "Button1");
    EXPECT_EQ(Form->Edit1->Text(), "USB");
    EXPECT_EQ(Form->Button1->Parent(), Form.get());
    EXPECT_EQ(Form->Button1->Owner(), Form.get());

    Form->Button1->OnClick(Form->Button1);
    EXPECT_EQ(Form->Clicks, 1);
}

TEST(LayoutBinder, TakesOtherValuesOfTheKnownKinds)
{
    const auto Form = ReadForm(
        Changed(Changed("Color = clBtnFace", "Color = $0080FF"), "Font.Style = []", "Font.Style = [fsBold, fsItalic]"));
    EXPECT_EQ(Form->Color(), 0x0080FFu);
    EXPECT_TRUE(Form->Font().Style.Bold);
    EXPECT_TRUE(Form->Font().Style.Italic);
    EXPECT_FALSE(Form->Font().Style.Underline);

    const auto Quoted = ReadForm(Changed("Caption = 'Button1'", "Caption = 'it'#39's'"));
    EXPECT_EQ(Quoted->Button1->Caption(), "it's");
    const auto Negative = ReadForm(Changed("Left = 320", "Left = -20"));
    EXPECT_EQ(Negative->Left(), -20);
}

struct TBindCase {
    const char* Name;
    AnsiString Find;
    AnsiString Replace;
    const char* Message;
};
// Test names and failure messages show the case by its name.
void PrintTo(const TBindCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class LayoutBinderError : public testing::TestWithParam<TBindCase> {};

TEST_P(LayoutBinderError, NamesLineObjectAndProperty)
{
    const TBindCase& Case = GetParam();
    auto Form = std::make_unique<TTestForm>(nullptr);
    try {
        Form->ReadLayout(Changed(Case.Find, Case.Replace));
        FAIL() << "no error";
    } catch (const EStoredLayoutError& E) {
        EXPECT_STREQ(E.what(), Case.Message);
    }
    // What was built before the error goes with the form, without a crash or a leak.
    Form.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Errors, LayoutBinderError,
    testing::Values(
        TBindCase{"OtherFormClass", "Form1: TTestForm", "Form1: TForm2",
                  "line 1: object Form1: the class TForm2 is not the form's class TTestForm"},
        TBindCase{"UnknownFormProperty", "  Color = clBtnFace", "  Colour = clBtnFace",
                  "line 7: object Form1, property Colour: unknown property of TTestForm"},
        TBindCase{"UnknownFontProperty", "Font.Charset", "Font.Size",
                  "line 8: object Form1, property Font.Size: unknown property of TTestForm"},
        TBindCase{"StringForInteger", "Left = 320", "Left = '320'",
                  "line 2: object Form1, property Left: expected an integer, found the string '320'"},
        TBindCase{"IdentifierForString", "Caption = 'Form1'", "Caption = Form1",
                  "line 6: object Form1, property Caption: expected a string, found the identifier Form1"},
        TBindCase{"NegativeWidth", "Width = 351", "Width = -1",
                  "line 4: object Form1, property Width: the value -1 is outside 0..32767"},
        TBindCase{"UnknownColour", "Color = clBtnFace", "Color = clPink",
                  "line 7: object Form1, property Color: unknown colour clPink"},
        TBindCase{"StringForColour", "Color = clBtnFace", "Color = 'red'",
                  "line 7: object Form1, property Color: expected a colour, found the string 'red'"},
        TBindCase{"ColourOutOfRange", "Font.Color = clWindowText", "Font.Color = $1000000",
                  "line 9: object Form1, property Font.Color: the value 16777216 is outside 0..16777215"},
        TBindCase{"UnknownCharset", "DEFAULT_CHARSET", "KLINGON_CHARSET",
                  "line 8: object Form1, property Font.Charset: unknown character set KLINGON_CHARSET"},
        TBindCase{"UnknownFontStyle", "Font.Style = []", "Font.Style = [fsBold, fsShadow]",
                  "line 12: object Form1, property Font.Style: unknown font style fsShadow"},
        TBindCase{
            "StyleNotASet", "Font.Style = []", "Font.Style = fsBold",
            "line 12: object Form1, property Font.Style: expected a set of font styles, found the identifier fsBold"},
        TBindCase{"BooleanForInteger", "PixelsPerInch = 96", "PixelsPerInch = True",
                  "line 13: object Form1, property PixelsPerInch: expected an integer, found True"},
        TBindCase{"UnknownClass", "ListBox1: TListBox", "ListBox1: TListView",
                  "line 15: object ListBox1: unknown class TListView"},
        TBindCase{"NoSuchMember", "ListBox1: TListBox", "ListBox2: TListBox",
                  "line 15: object ListBox2: the form has no field ListBox2"},
        TBindCase{"MemberOfOtherClass", "ListBox1: TListBox", "ListBox1: TButton",
                  "line 15: object ListBox1: the form's field ListBox1 is not a TButton"},
        TBindCase{"UnknownListBoxProperty", "    TabOrder = 0", "    Sorted = True",
                  "line 21: object ListBox1, property Sorted: unknown property of TListBox"},
        TBindCase{"ItemHeightZero", "ItemHeight = 13", "ItemHeight = 0",
                  "line 20: object ListBox1, property ItemHeight: the value 0 is outside 1..255"},
        TBindCase{"UnknownHandler", "OnClick = Button1Click", "OnClick = Button2Click",
                  "line 30: object Button1, property OnClick: the form has no handler Button2Click"},
        TBindCase{"HandlerAsString", "OnClick = Button1Click", "OnClick = 'Button1Click'",
                  "line 30: object Button1, property OnClick: expected the name of a handler, found the string "
                  "'Button1Click'"},
        TBindCase{"EventOnEdit", "    Text = 'USB'", "    OnClick = Button1Click",
                  "line 38: object Edit1, property OnClick: unknown property of TEdit"},
        TBindCase{"IntegerForText", "Text = 'USB'", "Text = 5",
                  "line 38: object Edit1, property Text: expected a string, found the integer 5"},
        TBindCase{"TwoObjectsOneName", "Edit1: TEdit", "Button1: TEdit",
                  "line 32: object Button1: a second object of that name"},
        TBindCase{"ObjectInAControl", "    OnClick = Button1Click\n",
                  "    OnClick = Button1Click\n    object Inner: TEdit\n    end\n",
                  "line 31: object Inner: a TButton holds no other objects"},
        TBindCase{"Malformed", "  TextHeight = 13", "  TextHeight 13",
                  "line 14: object Form1, property TextHeight: expected '=' after the property's name, found the "
                  "integer 13"}),
    [](const testing::TestParamInfo<TBindCase>& Info) { return std::string(Info.param.Name); });

TEST(LayoutBinder, CreateFormWithoutItsResourceIsAnError)
{
    TTestForm* Form = nullptr;
    try {
        Application->CreateForm(Form);
        FAIL() << "no error";
    } catch (const EStoredLayoutError& E) {
        EXPECT_STREQ(E.what(), "the executable carries no resource TTESTFORM");
    }
    EXPECT_EQ(Application->MainForm(), nullptr);
    delete Form;
}

} // namespace
