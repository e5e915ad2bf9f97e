// Reader of the text form of a stored form layout: a small lexer and a recursive descent with a depth limit.
#include "StoredLayout.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

namespace {

enum class TTokenKind { EndOfText, Identifier, Integer, String, Symbol };

struct TToken {
    TTokenKind Kind = TTokenKind::EndOfText;
    AnsiString Text;       // Identifier, String (decoded), Symbol (one character)
    long long Integer = 0; // Integer, without a sign: the parser applies '-'
    int Line = 1;
};

bool IsIdentStart(char C)
{
    return std::isalpha(static_cast<unsigned char>(C)) || C == '_';
}

bool IsIdentChar(char C)
{
    return std::isalnum(static_cast<unsigned char>(C)) || C == '_';
}

bool SameWord(const AnsiString& A, const char* B)
{
    std::size_t I = 0;
    for (; I < A.size() && B[I] != '\0'; ++I)
        if (std::tolower(static_cast<unsigned char>(A[I])) != std::tolower(static_cast<unsigned char>(B[I])))
            return false;
    return I == A.size() && B[I] == '\0';
}

void AppendUtf8(AnsiString& Out, std::uint32_t Code)
{
    if (Code < 0x80) {
        Out += static_cast<char>(Code);
    } else if (Code < 0x800) {
        Out += static_cast<char>(0xC0 | (Code >> 6));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        Out += static_cast<char>(0xE0 | (Code >> 12));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (Code >> 18));
        Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    }
}

AnsiString Quote(const AnsiString& Text)
{
    // Messages stay one short line whatever the layout holds.
    AnsiString Out = "'";
    for (std::size_t I = 0; I < Text.size() && I < 40; ++I) {
        const unsigned char C = static_cast<unsigned char>(Text[I]);
        Out += (C < 0x20 || C == 0x7F) ? '?' : static_cast<char>(C);
    }
    if (Text.size() > 40)
        Out += "...";
    return Out + "'";
}

AnsiString DescribeToken(const TToken& Token)
{
    switch (Token.Kind) {
    case TTokenKind::EndOfText:
        return "the end of the text";
    case TTokenKind::Identifier:
        return "the identifier " + Token.Text;
    case TTokenKind::Integer:
        return "the integer " + std::to_string(Token.Integer);
    case TTokenKind::String:
        return "the string " + Quote(Token.Text);
    case TTokenKind::Symbol:
        break;
    }
    const unsigned char C = static_cast<unsigned char>(Token.Text[0]);
    if (C < 0x21 || C >= 0x7F) {
        char Buffer[24];
        std::snprintf(Buffer, sizeof Buffer, "the byte 0x%02X", C);
        return Buffer;
    }
    return "'" + Token.Text + "'";
}

class TLexer {
public:
    explicit TLexer(const AnsiString& Text) : FText(Text) {}

    // The token at the current position; Object and Property say where it is, for errors inside a number or a string.
    TToken Next(const AnsiString& Object, const AnsiString& Property)
    {
        SkipSpace();
        TToken Token;
        Token.Line = FLine;
        if (FPos >= FText.size())
            return Token;
        const char C = FText[FPos];
        if (IsIdentStart(C)) {
            const std::size_t Start = FPos;
            while (FPos < FText.size() && IsIdentChar(FText[FPos]))
                ++FPos;
            Token.Kind = TTokenKind::Identifier;
            Token.Text = FText.substr(Start, FPos - Start);
        } else if (std::isdigit(static_cast<unsigned char>(C)) || C == '$') {
            Token.Kind = TTokenKind::Integer;
            Token.Integer = ReadNumber(Object, Property, 0x7FFFFFFFLL + 1);
        } else if (C == '\'' || C == '#') {
            Token.Kind = TTokenKind::String;
            Token.Text = ReadString(Object, Property);
        } else {
            Token.Kind = TTokenKind::Symbol;
            Token.Text = AnsiString(1, C);
            ++FPos;
        }
        return Token;
    }

    int Line() const { return FLine; }

private:
    void SkipSpace()
    {
        while (FPos < FText.size()) {
            const char C = FText[FPos];
            if (C == '\n')
                ++FLine;
            else if (C != ' ' && C != '\t' && C != '\r')
                return;
            ++FPos;
        }
    }

    // Decimal digits or '$' and hexadecimal digits, at most Limit; a letter or '.' right after is no number.
    long long ReadNumber(const AnsiString& Object, const AnsiString& Property, long long Limit)
    {
        int Base = 10;
        if (FText[FPos] == '$') {
            Base = 16;
            ++FPos;
        }
        long long Value = 0;
        std::size_t Digits = 0;
        bool TooLarge = false;
        while (FPos < FText.size()) {
            const unsigned char C = static_cast<unsigned char>(FText[FPos]);
            int Digit;
            if (std::isdigit(C))
                Digit = C - '0';
            else if (Base == 16 && std::isxdigit(C))
                Digit = std::tolower(C) - 'a' + 10;
            else
                break;
            Value = Value * Base + Digit;
            if (Value > Limit) {
                TooLarge = true;
                Value = Limit; // keep reading the digits, without overflow
            }
            ++Digits;
            ++FPos;
        }
        if (Digits == 0)
            ThrowLayoutError(FLine, Object, Property, "expected hexadecimal digits after '$'");
        if (FPos < FText.size() && (IsIdentChar(FText[FPos]) || FText[FPos] == '.'))
            ThrowLayoutError(FLine, Object, Property, "malformed number");
        if (TooLarge)
            ThrowLayoutError(FLine, Object, Property, "the number is out of range");
        return Value;
    }

    // Quoted runs ('' is a quote) and #nn character codes, with nothing between them: 'a'#13#10'b'.
    AnsiString ReadString(const AnsiString& Object, const AnsiString& Property)
    {
        AnsiString Out;
        while (FPos < FText.size()) {
            if (FText[FPos] == '\'') {
                ++FPos;
                for (;;) {
                    if (FPos >= FText.size() || FText[FPos] == '\n' || FText[FPos] == '\r')
                        ThrowLayoutError(FLine, Object, Property, "unterminated string");
                    if (FText[FPos] == '\'') {
                        if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
                            Out += '\'';
                            FPos += 2;
                            continue;
                        }
                        ++FPos;
                        break;
                    }
                    Out += FText[FPos++];
                }
            } else if (FText[FPos] == '#') {
                ++FPos;
                if (FPos >= FText.size() ||
                    !(std::isdigit(static_cast<unsigned char>(FText[FPos])) || FText[FPos] == '$'))
                    ThrowLayoutError(FLine, Object, Property, "expected a character code after '#'");
                const long long Code = ReadNumber(Object, Property, 0x10FFFF + 1);
                if (Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
                    ThrowLayoutError(FLine, Object, Property, "the character code is out of range");
                // Codes above 127 are characters, written in UTF-8 like the rest of the layout's text.
                AppendUtf8(Out, static_cast<std::uint32_t>(Code));
            } else {
                break;
            }
        }
        return Out;
    }

    const AnsiString& FText;
    std::size_t FPos = 0;
    int FLine = 1;
};

class TParser {
public:
    explicit TParser(const AnsiString& Text) : FLexer(Text) {}

    TLayoutObject ParseLayout()
    {
        Advance("", "");
        if (!IsWord("object"))
            Fail("", "", "expected 'object', found " + DescribeToken(FToken));
        TLayoutObject Root = ParseObject(1);
        if (FToken.Kind != TTokenKind::EndOfText)
            Fail("", "", "expected the end of the text after the last 'end', found " + DescribeToken(FToken));
        return Root;
    }

private:
    void Advance(const AnsiString& Object, const AnsiString& Property) { FToken = FLexer.Next(Object, Property); }

    bool IsWord(const char* Word) const { return FToken.Kind == TTokenKind::Identifier && SameWord(FToken.Text, Word); }

    bool IsSymbol(char C) const { return FToken.Kind == TTokenKind::Symbol && FToken.Text[0] == C; }

    [[noreturn]] void Fail(const AnsiString& Object, const AnsiString& Property, const AnsiString& Message) const
    {
        ThrowLayoutError(FToken.Line, Object, Property, Message);
    }

    // At 'object'; returns past its 'end'.
    TLayoutObject ParseObject(int Depth)
    {
        TLayoutObject Object;
        Object.Line = FToken.Line;
        if (Depth > MaxStoredLayoutDepth)
            Fail("", "", "objects are nested more than " + std::to_string(MaxStoredLayoutDepth) + " deep");
        Advance("", "");
        if (FToken.Kind != TTokenKind::Identifier || IsWord("end") || IsWord("object"))
            Fail("", "", "expected the object's name after 'object', found " + DescribeToken(FToken));
        Object.Name = FToken.Text;
        Advance(Object.Name, "");
        if (!IsSymbol(':'))
            Fail(Object.Name, "",
                 "expected ':' and the class name after the object's name, found " + DescribeToken(FToken));
        Advance(Object.Name, "");
        if (FToken.Kind != TTokenKind::Identifier)
            Fail(Object.Name, "", "expected the class name after ':', found " + DescribeToken(FToken));
        Object.ClassName = FToken.Text;
        Advance(Object.Name, "");

        for (;;) {
            if (IsWord("end")) {
                Advance("", "");
                return Object;
            }
            if (IsWord("object")) {
                Object.Children.push_back(ParseObject(Depth + 1));
            } else if (FToken.Kind == TTokenKind::Identifier) {
                Object.Properties.push_back(ParseProperty(Object.Name));
            } else {
                Fail(Object.Name, "",
                     "expected a property, 'object' or 'end' (the object begins on line " +
                         std::to_string(Object.Line) + "), found " + DescribeToken(FToken));
            }
        }
    }

    TLayoutProperty ParseProperty(const AnsiString& Object)
    {
        TLayoutProperty Property;
        Property.Line = FToken.Line;
        Property.Name = FToken.Text;
        Advance(Object, Property.Name);
        while (IsSymbol('.')) {
            Advance(Object, Property.Name);
            if (FToken.Kind != TTokenKind::Identifier)
                Fail(Object, Property.Name, "expected a name after '.', found " + DescribeToken(FToken));
            Property.Name += "." + FToken.Text;
            Advance(Object, Property.Name);
        }
        if (!IsSymbol('='))
            Fail(Object, Property.Name, "expected '=' after the property's name, found " + DescribeToken(FToken));
        Advance(Object, Property.Name);
        Property.Value = ParseValue(Object, Property.Name);
        return Property;
    }

    TLayoutValue ParseValue(const AnsiString& Object, const AnsiString& Name)
    {
        TLayoutValue Value;
        if (IsSymbol('-') || IsSymbol('+')) {
            const bool Negative = IsSymbol('-');
            Advance(Object, Name);
            if (FToken.Kind != TTokenKind::Integer)
                Fail(Object, Name, "expected digits after the sign, found " + DescribeToken(FToken));
            Value.Integer = Negative ? -FToken.Integer : FToken.Integer;
            if (Value.Integer > 0x7FFFFFFF)
                Fail(Object, Name, "the number is out of range");
        } else if (FToken.Kind == TTokenKind::Integer) {
            Value.Integer = FToken.Integer;
            if (Value.Integer > 0x7FFFFFFF)
                Fail(Object, Name, "the number is out of range");
        } else if (FToken.Kind == TTokenKind::String) {
            Value.Kind = TLayoutValue::TKind::String;
            Value.Text = FToken.Text;
            // A long string is stored as parts joined by '+', one part a line.
            for (Advance(Object, Name); IsSymbol('+'); Advance(Object, Name)) {
                Advance(Object, Name);
                if (FToken.Kind != TTokenKind::String)
                    Fail(Object, Name, "expected a string after '+', found " + DescribeToken(FToken));
                Value.Text += FToken.Text;
            }
            return Value;
        } else if (FToken.Kind == TTokenKind::Identifier && (IsWord("true") || IsWord("false"))) {
            Value.Kind = TLayoutValue::TKind::Boolean;
            Value.Integer = IsWord("true") ? 1 : 0;
        } else if (FToken.Kind == TTokenKind::Identifier && !IsWord("end") && !IsWord("object")) {
            Value.Kind = TLayoutValue::TKind::Identifier;
            Value.Text = FToken.Text;
        } else if (IsSymbol('[')) {
            Value.Kind = TLayoutValue::TKind::Set;
            Advance(Object, Name);
            if (!IsSymbol(']')) {
                for (;;) {
                    if (FToken.Kind != TTokenKind::Identifier)
                        Fail(Object, Name, "expected a name in the set, found " + DescribeToken(FToken));
                    Value.Items.push_back(FToken.Text);
                    Advance(Object, Name);
                    if (IsSymbol(']'))
                        break;
                    if (!IsSymbol(','))
                        Fail(Object, Name, "expected ',' or ']' in the set, found " + DescribeToken(FToken));
                    Advance(Object, Name);
                }
            }
        } else {
            Fail(Object, Name, "expected a value, found " + DescribeToken(FToken));
        }
        Advance(Object, Name);
        return Value;
    }

    TLexer FLexer;
    TToken FToken;
};

} // namespace

void ThrowLayoutError(int Line, const AnsiString& Object, const AnsiString& Property, const AnsiString& Message)
{
    AnsiString Text = "line " + std::to_string(Line) + ": ";
    if (!Object.empty())
        Text += "object " + Object + (Property.empty() ? ": " : ", ");
    if (!Property.empty())
        Text += "property " + Property + ": ";
    throw EStoredLayoutError(Text + Message);
}

AnsiString DescribeLayoutValue(const TLayoutValue& Value)
{
    switch (Value.Kind) {
    case TLayoutValue::TKind::Integer:
        return "the integer " + std::to_string(Value.Integer);
    case TLayoutValue::TKind::String:
        return "the string " + Quote(Value.Text);
    case TLayoutValue::TKind::Identifier:
        return "the identifier " + Value.Text;
    case TLayoutValue::TKind::Boolean:
        return Value.Integer ? "True" : "False";
    case TLayoutValue::TKind::Set:
        break;
    }
    return "a set";
}

TLayoutObject ParseStoredLayout(const AnsiString& Text)
{
    if (Text.size() > MaxStoredLayoutSize)
        throw EStoredLayoutError("the stored layout is larger than " + std::to_string(MaxStoredLayoutSize) + " bytes");
    return TParser(Text).ParseLayout();
}
