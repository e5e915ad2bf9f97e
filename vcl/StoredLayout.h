// Reader of the text form of a stored form layout: nested objects with typed property values.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "Classes.h"

// A stored layout that cannot be read or bound; the message names the line, the object and the property.
class EStoredLayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TLayoutValue {
    enum class TKind { Integer, String, Identifier, Boolean, Set };
    TKind Kind = TKind::Integer;
    long long Integer = 0;         // Integer; Boolean as 0 or 1
    AnsiString Text;               // String (the exact bytes) or Identifier
    std::vector<AnsiString> Items; // Set
};

struct TLayoutProperty {
    AnsiString Name; // dotted for a nested property: Font.Height
    TLayoutValue Value;
    int Line = 0;
};

struct TLayoutObject {
    AnsiString Name;
    AnsiString ClassName;
    int Line = 0;
    std::vector<TLayoutProperty> Properties;
    std::vector<TLayoutObject> Children;
};

// The limits on what a layout may hold, so that no input can exhaust the stack or the memory.
constexpr std::size_t MaxStoredLayoutSize = 1 << 20;
constexpr int MaxStoredLayoutDepth = 16;

// Parses a whole layout: exactly one root object. Throws EStoredLayoutError.
TLayoutObject ParseStoredLayout(const AnsiString& Text);

// What a value is, for messages: "an integer", "the string 'abc'", "the identifier clRed".
AnsiString DescribeLayoutValue(const TLayoutValue& Value);

// "line 7: object Form1, property Left: " and so on; Property may be empty.
[[noreturn]] void ThrowLayoutError(int Line, const AnsiString& Object, const AnsiString& Property,
                                   const AnsiString& Message);
