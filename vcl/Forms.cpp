// Building a form from its stored layout, and the application's part in it: the platform-neutral part of forms.
#include "Forms.h"

#include <cctype>
#include <set>

#include "Backend.h"
#include "StdCtrls.h"
#include "StoredLayout.h"

TPublishedTable::TBind TPublishedTable::BindField(TForm& Form, const AnsiString& AName, TComponent* Component) const
{
    for (const auto& Entry : FFields)
        if (Entry.Name == AName)
            return Entry.Bind(Form, Component) ? TBind::Bound : TBind::WrongClass;
    return TBind::NoSuchField;
}

TNotifyEvent TPublishedTable::FindMethod(TForm& Form, const AnsiString& AName) const
{
    for (const auto& Entry : FMethods)
        if (Entry.Name == AName)
            return Entry.Bind(Form);
    return {};
}

namespace {

// One property of one object, with what the error messages need to name it.
struct TSetting {
    const TLayoutProperty& Property;
    const AnsiString& Object;

    [[noreturn]] void Fail(const AnsiString& Message) const
    {
        ThrowLayoutError(Property.Line, Object, Property.Name, Message);
    }

    const TLayoutValue& Value() const { return Property.Value; }

    int Integer(long long Min, long long Max) const
    {
        if (Value().Kind != TLayoutValue::TKind::Integer)
            Fail("expected an integer, found " + DescribeLayoutValue(Value()));
        if (Value().Integer < Min || Value().Integer > Max)
            Fail("the value " + std::to_string(Value().Integer) + " is outside " + std::to_string(Min) + ".." +
                 std::to_string(Max));
        return static_cast<int>(Value().Integer);
    }

    const AnsiString& String() const
    {
        if (Value().Kind != TLayoutValue::TKind::String)
            Fail("expected a string, found " + DescribeLayoutValue(Value()));
        return Value().Text;
    }

    TColor Color() const
    {
        if (Value().Kind == TLayoutValue::TKind::Integer)
            return static_cast<TColor>(Integer(0, 0xFFFFFF));
        if (Value().Kind != TLayoutValue::TKind::Identifier)
            Fail("expected a colour, found " + DescribeLayoutValue(Value()));
        static const std::pair<const char*, TColor> Names[] = {
            {"clBtnFace", clBtnFace}, {"clWindowText", clWindowText}, {"clWindow", clWindow}};
        for (const auto& [Name, Color] : Names)
            if (Value().Text == Name)
                return Color;
        Fail("unknown colour " + Value().Text);
    }

    int Charset() const
    {
        if (Value().Kind == TLayoutValue::TKind::Integer)
            return Integer(0, 255);
        if (Value().Kind != TLayoutValue::TKind::Identifier)
            Fail("expected a character set, found " + DescribeLayoutValue(Value()));
        static const std::pair<const char*, int> Names[] = {
            {"ANSI_CHARSET", 0}, {"DEFAULT_CHARSET", DefaultCharset}, {"SYMBOL_CHARSET", 2}, {"OEM_CHARSET", 255}};
        for (const auto& [Name, Charset] : Names)
            if (Value().Text == Name)
                return Charset;
        Fail("unknown character set " + Value().Text);
    }

    TFontStyles FontStyles() const
    {
        if (Value().Kind != TLayoutValue::TKind::Set)
            Fail("expected a set of font styles, found " + DescribeLayoutValue(Value()));
        TFontStyles Styles;
        for (const auto& Item : Value().Items) {
            if (Item == "fsBold")
                Styles.Bold = true;
            else if (Item == "fsItalic")
                Styles.Italic = true;
            else if (Item == "fsUnderline")
                Styles.Underline = true;
            else if (Item == "fsStrikeOut")
                Styles.StrikeOut = true;
            else
                Fail("unknown font style " + Item);
        }
        return Styles;
    }

    const AnsiString& HandlerName() const
    {
        if (Value().Kind != TLayoutValue::TKind::Identifier)
            Fail("expected the name of a handler, found " + DescribeLayoutValue(Value()));
        return Value().Text;
    }
};

constexpr long long MinPosition = -32768;
constexpr long long MaxPosition = 32767;
constexpr long long MaxExtent = 32767;

// Left, Top, Width and Height, which the form and every control take; false for any other name.
bool SetBoundsProperty(TWinControl& Control, const TSetting& Setting)
{
    const AnsiString& Name = Setting.Property.Name;
    if (Name == "Left")
        Control.SetLeft(Setting.Integer(MinPosition, MaxPosition));
    else if (Name == "Top")
        Control.SetTop(Setting.Integer(MinPosition, MaxPosition));
    else if (Name == "Width")
        Control.SetWidth(Setting.Integer(0, MaxExtent));
    else if (Name == "Height")
        Control.SetHeight(Setting.Integer(0, MaxExtent));
    else
        return false;
    return true;
}

// The properties every control on a form takes; false for any other name.
bool SetControlProperty(TWinControl& Control, const TSetting& Setting)
{
    if (SetBoundsProperty(Control, Setting))
        return true;
    if (Setting.Property.Name != "TabOrder")
        return false;
    Control.SetTabOrder(Setting.Integer(0, MaxExtent));
    return true;
}

void SetFormProperty(TForm& Form, TFont& Font, const TSetting& Setting)
{
    const AnsiString& Name = Setting.Property.Name;
    if (SetBoundsProperty(Form, Setting))
        return;
    if (Name == "Caption")
        Form.SetCaption(Setting.String());
    else if (Name == "Color")
        Form.SetColor(Setting.Color());
    else if (Name == "Font.Charset")
        Font.Charset = Setting.Charset();
    else if (Name == "Font.Color")
        Font.Color = Setting.Color();
    else if (Name == "Font.Height")
        Font.Height = Setting.Integer(-1000, 1000);
    else if (Name == "Font.Name")
        Font.Name = Setting.String();
    else if (Name == "Font.Style")
        Font.Style = Setting.FontStyles();
    else if (Name == "PixelsPerInch")
        Form.SetPixelsPerInch(Setting.Integer(1, 10000));
    else if (Name == "TextHeight")
        Form.SetTextHeight(Setting.Integer(0, 10000));
    else
        Setting.Fail("unknown property of " + Form.Published().ClassName());
}

void SetListBoxProperty(TListBox& ListBox, const TSetting& Setting)
{
    if (SetControlProperty(ListBox, Setting))
        return;
    if (Setting.Property.Name == "ItemHeight")
        ListBox.SetItemHeight(Setting.Integer(1, 255));
    else
        Setting.Fail("unknown property of TListBox");
}

void SetButtonProperty(TForm& Form, TButton& Button, const TSetting& Setting)
{
    if (SetControlProperty(Button, Setting))
        return;
    if (Setting.Property.Name == "Caption") {
        Button.SetCaption(Setting.String());
    } else if (Setting.Property.Name == "OnClick") {
        const AnsiString& Handler = Setting.HandlerName();
        TNotifyEvent Event = Form.Published().FindMethod(Form, Handler);
        if (!Event)
            Setting.Fail("the form has no handler " + Handler);
        Button.OnClick = std::move(Event);
    } else {
        Setting.Fail("unknown property of TButton");
    }
}

void SetEditProperty(TEdit& Edit, const TSetting& Setting)
{
    if (SetControlProperty(Edit, Setting))
        return;
    if (Setting.Property.Name == "Text")
        Edit.SetText(Setting.String());
    else
        Setting.Fail("unknown property of TEdit");
}

[[noreturn]] void FailObject(const TLayoutObject& Object, const AnsiString& Message)
{
    ThrowLayoutError(Object.Line, Object.Name, "", Message);
}

// Creates the control an object of the layout describes, owned by the form, and binds it to its field.
void ReadControl(TForm& Form, const TLayoutObject& Object)
{
    if (!Object.Children.empty())
        ThrowLayoutError(Object.Children.front().Line, Object.Children.front().Name, "",
                         "a " + Object.ClassName + " holds no other objects");

    TWinControl* Control = nullptr;
    TListBox* ListBox = nullptr;
    TButton* Button = nullptr;
    TEdit* Edit = nullptr;
    if (Object.ClassName == "TListBox")
        Control = ListBox = new TListBox(&Form);
    else if (Object.ClassName == "TButton")
        Control = Button = new TButton(&Form);
    else if (Object.ClassName == "TEdit")
        Control = Edit = new TEdit(&Form);
    else
        FailObject(Object, "unknown class " + Object.ClassName);
    Control->SetName(Object.Name);

    switch (Form.Published().BindField(Form, Object.Name, Control)) {
    case TPublishedTable::TBind::Bound:
        break;
    case TPublishedTable::TBind::NoSuchField:
        FailObject(Object, "the form has no field " + Object.Name);
    case TPublishedTable::TBind::WrongClass:
        FailObject(Object, "the form's field " + Object.Name + " is not a " + Object.ClassName);
    }

    for (const auto& Property : Object.Properties) {
        const TSetting Setting{Property, Object.Name};
        if (ListBox != nullptr)
            SetListBoxProperty(*ListBox, Setting);
        else if (Button != nullptr)
            SetButtonProperty(Form, *Button, Setting);
        else
            SetEditProperty(*Edit, Setting);
    }
}

} // namespace

void TForm::ReadLayout(const AnsiString& LayoutText)
{
    const TLayoutObject Root = ParseStoredLayout(LayoutText);
    if (Root.ClassName != Published().ClassName())
        ThrowLayoutError(Root.Line, Root.Name, "",
                         "the class " + Root.ClassName + " is not the form's class " + Published().ClassName());
    SetName(Root.Name);

    TFont NewFont = GivenFont();
    bool FontSet = false;
    for (const auto& Property : Root.Properties) {
        SetFormProperty(*this, NewFont, TSetting{Property, Root.Name});
        FontSet = FontSet || Property.Name.compare(0, 5, "Font.") == 0;
    }
    if (FontSet)
        SetFont(NewFont);

    std::set<AnsiString> Names{Root.Name};
    for (const auto& Child : Root.Children) {
        if (!Names.insert(Child.Name).second)
            ThrowLayoutError(Child.Line, Child.Name, "", "a second object of that name");
        ReadControl(*this, Child);
    }
    Loaded();
}

void TApplication::InitForm(TForm* Form)
{
    AnsiString ResourceName = Form->Published().ClassName();
    for (char& C : ResourceName)
        C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    const AnsiString Text = vcl_backend::LoadResourceText(ResourceName);
    try {
        Form->ReadLayout(Text);
    } catch (const EStoredLayoutError& E) {
        throw EStoredLayoutError("stored layout " + ResourceName + ": " + E.what());
    }
    if (FMainForm == nullptr)
        FMainForm = Form;
}
