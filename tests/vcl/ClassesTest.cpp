// Base types: ownership and its order of destruction, line lists, and the published table of a form.
#include <gtest/gtest.h>

#include <Classes.h>
#include <Forms.h>
#include <StdCtrls.h>

#include <stdexcept>

namespace {

class TTracked : public TComponent {
public:
    TTracked(TComponent* AOwner, const char* AName, std::vector<AnsiString>& ALog) : TComponent(AOwner), FLog(ALog)
    {
        SetName(AName);
    }
    ~TTracked() override { FLog.push_back(Name()); }

private:
    std::vector<AnsiString>& FLog;
};

TEST(Component, OwnerDestroysWhatItOwnsLastCreatedFirst)
{
    std::vector<AnsiString> Log;
    auto* Owner = new TTracked(nullptr, "Owner", Log);
    new TTracked(Owner, "A", Log);
    auto* B = new TTracked(Owner, "B", Log);
    new TTracked(B, "B1", Log);
    new TTracked(Owner, "C", Log);
    delete Owner;
    // Each destructor's own body runs before the components it owns go.
    EXPECT_EQ(Log, (std::vector<AnsiString>{"Owner", "C", "B", "B1", "A"}));
}

TEST(Component, OneDestroyedEarlyLeavesItsOwner)
{
    std::vector<AnsiString> Log;
    auto* Owner = new TTracked(nullptr, "Owner", Log);
    auto* A = new TTracked(Owner, "A", Log);
    new TTracked(Owner, "B", Log);
    delete A;
    delete Owner; // would destroy A a second time if A had stayed on the list
    EXPECT_EQ(Log, (std::vector<AnsiString>{"A", "Owner", "B"}));
}

TEST(StringList, KeepsLinesInOrderAndRefusesIndexesOutside)
{
    TStringList Lines;
    Lines.Add("one");
    Lines.Add(AnsiString("t\0o\r\n", 5));
    ASSERT_EQ(Lines.Count(), 2);
    EXPECT_EQ(Lines.Strings(0), "one");
    EXPECT_EQ(Lines.Strings(1), AnsiString("t\0o\r\n", 5));
    EXPECT_THROW(Lines.Strings(2), std::out_of_range);
    EXPECT_THROW(Lines.Strings(-1), std::out_of_range);
    Lines.Clear();
    EXPECT_EQ(Lines.Count(), 0);
    EXPECT_THROW(Lines.Strings(0), std::out_of_range);
}

class TTableForm : public TForm {
public:
    using TForm::TForm;
    TButton* Button1 = nullptr;
    int Clicks = 0;
    void Button1Click(TObject*) { ++Clicks; }

    const TPublishedTable& Published() const override
    {
        static const TPublishedTable Table = TPublishedTable("TTableForm")
                                                 .Field("Button1", &TTableForm::Button1)
                                                 .Method("Button1Click", &TTableForm::Button1Click);
        return Table;
    }
};

TEST(PublishedTable, BindsFieldsOfTheirClassAndHandlersByName)
{
    TTableForm Form(nullptr);
    const TPublishedTable& Table = Form.Published();
    auto* Edit = new TEdit(&Form);
    EXPECT_EQ(Table.BindField(Form, "Button1", Edit), TPublishedTable::TBind::WrongClass);
    EXPECT_EQ(Form.Button1, nullptr);
    EXPECT_EQ(Table.BindField(Form, "Button2", Edit), TPublishedTable::TBind::NoSuchField);
    auto* Button = new TButton(&Form);
    EXPECT_EQ(Table.BindField(Form, "Button1", Button), TPublishedTable::TBind::Bound);
    EXPECT_EQ(Form.Button1, Button);

    EXPECT_FALSE(Table.FindMethod(Form, "Button2Click"));
    TNotifyEvent Handler = Table.FindMethod(Form, "Button1Click");
    ASSERT_TRUE(Handler);
    Handler(Button);
    EXPECT_EQ(Form.Clicks, 1);
}

} // namespace
