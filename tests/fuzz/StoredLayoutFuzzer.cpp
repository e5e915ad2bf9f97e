// Fuzzes the stored-layout reader: any bytes give a parsed layout or an EStoredLayoutError, nothing else.
#include <StoredLayout.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void Broken(const char* What)
{
    std::fprintf(stderr, "stored layout reader: %s\n", What);
    std::abort();
}

// What a successful parse promises: the depth limit held, every object named with a class, lines counted
// from 1 and never past the input's last line.
void Check(const TLayoutObject& Object, int Depth, int LastLine)
{
    if (Depth > MaxStoredLayoutDepth)
        Broken("an object nested deeper than the limit was accepted");
    if (Object.Name.empty() && Object.ClassName.empty())
        Broken("an object with neither name nor class");
    if (Object.ClassName.empty())
        Broken("an object without a class");
    if (Object.Line < 1 || Object.Line > LastLine)
        Broken("an object's line is outside the input");
    for (const TLayoutProperty& Property : Object.Properties) {
        if (Property.Name.empty())
            Broken("a property without a name");
        if (Property.Line < Object.Line || Property.Line > LastLine)
            Broken("a property's line is outside its object");
    }
    for (const TLayoutObject& Child : Object.Children) {
        if (Child.Line < Object.Line)
            Broken("a child object starts before its parent");
        Check(Child, Depth + 1, LastLine);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const AnsiString Text(reinterpret_cast<const char*>(Data), Size);
    int LastLine = 1;
    for (char C : Text)
        LastLine += C == '\n' || C == '\r';
    try {
        const TLayoutObject Root = ParseStoredLayout(Text);
        Check(Root, 1, LastLine);
    } catch (const EStoredLayoutError& Error) {
        // A clear message: never empty, one line.
        const char* Message = Error.what();
        if (Message[0] == '\0')
            Broken("an empty error message");
        if (std::strchr(Message, '\n') != nullptr)
            Broken("an error message over several lines");
    }
    // Any other exception escapes and libFuzzer reports it as a crash.
    return 0;
}
