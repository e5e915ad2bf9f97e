// The stored-layout reader on its own: values it takes, and the exact message for each malformed layout.
#include <gtest/gtest.h>

#include <ostream>

#include <StoredLayout.h>

namespace {

// One property in one object, so that each case shows only the value under test.
AnsiString WithValue(const AnsiString& Value)
{
    return "object A: TX\n  P = " + Value + "\nend\n";
}

struct TValueCase {
    const char* Name;
    AnsiString Source;
    TLayoutValue::TKind Kind;
    long long Integer;
    AnsiString Text;
    std::vector<AnsiString> Items;
};
// Test names and failure messages show the case by its name.
void PrintTo(const TValueCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class StoredLayoutValue : public testing::TestWithParam<TValueCase> {};

TEST_P(StoredLayoutValue, ReadsTheValue)
{
    const TValueCase& Case = GetParam();
    const TLayoutObject Root = ParseStoredLayout(WithValue(Case.Source));
    ASSERT_EQ(Root.Properties.size(), 1u);
    const TLayoutValue& Value = Root.Properties[0].Value;
    EXPECT_EQ(Value.Kind, Case.Kind);
    EXPECT_EQ(Value.Integer, Case.Integer);
    EXPECT_EQ(Value.Text, Case.Text);
    EXPECT_EQ(Value.Items, Case.Items);
}

using K = TLayoutValue::TKind;
INSTANTIATE_TEST_SUITE_P(
    Values, StoredLayoutValue,
    testing::Values(
        TValueCase{"Integer", "320", K::Integer, 320, "", {}}, TValueCase{"Negative", "-11", K::Integer, -11, "", {}},
        TValueCase{"Plus", "+7", K::Integer, 7, "", {}}, TValueCase{"Hex", "$00FF00", K::Integer, 0xFF00, "", {}},
        TValueCase{"Smallest", "-2147483648", K::Integer, -2147483648LL, "", {}},
        TValueCase{"Largest", "2147483647", K::Integer, 2147483647LL, "", {}},
        TValueCase{"String", "'Form1'", K::String, 0, "Form1", {}}, TValueCase{"Empty", "''", K::String, 0, "", {}},
        TValueCase{"DoubledQuote", "'it''s'", K::String, 0, "it's", {}},
        TValueCase{"CharacterCodes", "'a'#13#10'b'", K::String, 0, "a\r\nb", {}},
        TValueCase{"QuoteByCode", "#39", K::String, 0, "'", {}},
        TValueCase{"HexCode", "#$41'B'", K::String, 0, "AB", {}},
        TValueCase{"NulByCode", "'a'#0'b'", K::String, 0, AnsiString("a\0b", 3), {}},
        TValueCase{"WideCodeAsUtf8", "#252'r'", K::String, 0, "\xC3\xBCr", {}},
        TValueCase{"RawUtf8Kept", "'\xC3\xBC'", K::String, 0, "\xC3\xBC", {}},
        TValueCase{"JoinedParts", "'ab' +\n    'cd'", K::String, 0, "abcd", {}},
        TValueCase{"Identifier", "clBtnFace", K::Identifier, 0, "clBtnFace", {}},
        TValueCase{"True", "True", K::Boolean, 1, "", {}}, TValueCase{"False", "false", K::Boolean, 0, "", {}},
        TValueCase{"EmptySet", "[]", K::Set, 0, "", {}},
        TValueCase{"Set", "[fsBold, fsItalic]", K::Set, 0, "", {"fsBold", "fsItalic"}}),
    [](const testing::TestParamInfo<TValueCase>& Info) { return std::string(Info.param.Name); });

TEST(StoredLayout, ReadsNestedObjectsDottedNamesAndLines)
{
    const TLayoutObject Root = ParseStoredLayout("object Form1: TForm1\r\n"
                                                 "  Font.Height = -11\r\n"
                                                 "  object ListBox1: TListBox\r\n"
                                                 "    Left = 8\r\n"
                                                 "  end\r\n"
                                                 "  OBJECT Button1: TButton\r\n"
                                                 "  END\r\n"
                                                 "end");
    EXPECT_EQ(Root.Name, "Form1");
    EXPECT_EQ(Root.ClassName, "TForm1");
    ASSERT_EQ(Root.Properties.size(), 1u);
    EXPECT_EQ(Root.Properties[0].Name, "Font.Height");
    EXPECT_EQ(Root.Properties[0].Line, 2);
    ASSERT_EQ(Root.Children.size(), 2u);
    EXPECT_EQ(Root.Children[0].Name, "ListBox1");
    EXPECT_EQ(Root.Children[0].Line, 3);
    EXPECT_EQ(Root.Children[0].Properties.at(0).Line, 4);
    EXPECT_EQ(Root.Children[1].ClassName, "TButton");
    EXPECT_EQ(Root.Children[1].Line, 6);
}

struct TMalformedCase {
    const char* Name;
    AnsiString Source;
    const char* Message;
};
// Test names and failure messages show the case by its name.
void PrintTo(const TMalformedCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class StoredLayoutMalformed : public testing::TestWithParam<TMalformedCase> {};

TEST_P(StoredLayoutMalformed, NamesLineObjectAndProperty)
{
    const TMalformedCase& Case = GetParam();
    try {
        ParseStoredLayout(Case.Source);
        FAIL() << "no error for " << Case.Source;
    } catch (const EStoredLayoutError& E) {
        EXPECT_STREQ(E.what(), Case.Message);
    }
}

AnsiString Nested(int Depth)
{
    AnsiString Text;
    for (int I = 0; I < Depth; ++I)
        Text += "object A" + std::to_string(I) + ": TX\n";
    for (int I = 0; I < Depth; ++I)
        Text += "end\n";
    return Text;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, StoredLayoutMalformed,
    testing::Values(
        TMalformedCase{"Empty", "", "line 1: expected 'object', found the end of the text"},
        TMalformedCase{"NotAnObject", "\n\nform A: TX\nend", "line 3: expected 'object', found the identifier form"},
        TMalformedCase{"NoName", "object",
                       "line 1: expected the object's name after 'object', found the end of the text"},
        TMalformedCase{
            "NoColon", "object A TX\nend",
            "line 1: object A: expected ':' and the class name after the object's name, found the identifier TX"},
        TMalformedCase{"NoClass", "object A: 5\nend",
                       "line 1: object A: expected the class name after ':', found the integer 5"},
        TMalformedCase{"NoEquals", "object A: TX\n  Left 5\nend",
                       "line 2: object A, property Left: expected '=' after the property's name, found the integer 5"},
        TMalformedCase{"NoValue", WithValue(""),
                       "line 3: object A, property P: expected a value, found the identifier end"},
        TMalformedCase{"Unterminated", WithValue("'abc"), "line 2: object A, property P: unterminated string"},
        TMalformedCase{"PlusNotString", WithValue("'a' + 5"),
                       "line 2: object A, property P: expected a string after '+', found the integer 5"},
        TMalformedCase{"SetWithoutComma", WithValue("[fsBold fsItalic]"),
                       "line 2: object A, property P: expected ',' or ']' in the set, found the identifier fsItalic"},
        TMalformedCase{"SetTrailingComma", WithValue("[fsBold,]"),
                       "line 2: object A, property P: expected a name in the set, found ']'"},
        TMalformedCase{"SetUnclosed", WithValue("[fsBold"),
                       "line 3: object A, property P: expected ',' or ']' in the set, found the identifier end"},
        TMalformedCase{"TooLarge", WithValue("2147483648"), "line 2: object A, property P: the number is out of range"},
        TMalformedCase{"TooSmall", WithValue("-2147483649"),
                       "line 2: object A, property P: the number is out of range"},
        TMalformedCase{"HugeNumber", WithValue("99999999999999999999999999"),
                       "line 2: object A, property P: the number is out of range"},
        TMalformedCase{"Fraction", WithValue("1.5"), "line 2: object A, property P: malformed number"},
        TMalformedCase{"SignAlone", WithValue("-x"),
                       "line 2: object A, property P: expected digits after the sign, found the identifier x"},
        TMalformedCase{"HexWithoutDigits", WithValue("$"),
                       "line 2: object A, property P: expected hexadecimal digits after '$'"},
        TMalformedCase{"CodeWithoutDigits", WithValue("#"),
                       "line 2: object A, property P: expected a character code after '#'"},
        TMalformedCase{"CodeTooLarge", WithValue("#1114112"),
                       "line 2: object A, property P: the character code is out of range"},
        TMalformedCase{"CodeSurrogate", WithValue("#55296"),
                       "line 2: object A, property P: the character code is out of range"},
        TMalformedCase{"DotWithoutName", "object A: TX\n  Font. = 1\nend",
                       "line 2: object A, property Font: expected a name after '.', found '='"},
        TMalformedCase{
            "Comment", "object A: TX\n  // Left = 1\nend",
            "line 2: object A: expected a property, 'object' or 'end' (the object begins on line 1), found '/'"},
        TMalformedCase{"ControlByte", "object A: TX\n  \x01\nend",
                       "line 2: object A: expected a property, 'object' or 'end' (the object begins on line 1), found "
                       "the byte 0x01"},
        TMalformedCase{"MissingEnd", "object A: TX\n  Left = 1\n",
                       "line 3: object A: expected a property, 'object' or 'end' (the object begins on line 1), found "
                       "the end of the text"},
        TMalformedCase{"MissingInnerEnd", "object A: TX\n  object B: TY\nend\n",
                       "line 4: object A: expected a property, 'object' or 'end' (the object begins on line 1), found "
                       "the end of the text"},
        TMalformedCase{"TextAfterEnd", "object A: TX\nend\nend",
                       "line 3: expected the end of the text after the last 'end', found the identifier end"},
        TMalformedCase{"TooDeep", Nested(MaxStoredLayoutDepth + 1), "line 17: objects are nested more than 16 deep"},
        TMalformedCase{"TooLong", WithValue("'" + AnsiString(MaxStoredLayoutSize, 'x') + "'"),
                       "the stored layout is larger than 1048576 bytes"}),
    [](const testing::TestParamInfo<TMalformedCase>& Info) { return std::string(Info.param.Name); });

TEST(StoredLayout, TakesTheDeepestNestingAllowed)
{
    EXPECT_NO_THROW(ParseStoredLayout(Nested(MaxStoredLayoutDepth)));
}

TEST(StoredLayout, ReadsALayoutNearTheSizeLimit)
{
    // Many properties and joined strings: a reader quadratic in either would run into the test timeout.
    AnsiString Text = "object A: TX\n";
    while (Text.size() < MaxStoredLayoutSize - 100)
        Text += "  Caption = 'abcdefghij'#13#10'klmnopqrst' + 'uvwxyz'\n";
    Text += "end\n";
    const TLayoutObject Root = ParseStoredLayout(Text);
    EXPECT_GT(Root.Properties.size(), 15000u);
    EXPECT_EQ(Root.Properties.back().Value.Text, "abcdefghij\r\nklmnopqrstuvwxyz");
}

} // namespace
