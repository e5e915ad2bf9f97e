// Bounded reads of sysfs attributes and /proc files, and the small parsers the device rules need.
#include "Sysfs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace winapi::sysfs {

namespace {

// The value of one hexadecimal digit of either case; -1 for any other character.
int HexDigit(char C)
{
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}

}  // namespace

bool ReadFile(const std::string& Path, std::string& Content, std::size_t Limit)
{
    Content.clear();
    // O_NONBLOCK: should a path ever name a FIFO or a device, a read must not wait on it.
    const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (Fd < 0)
        return false;
    char Chunk[4096];
    bool Ok = true;
    while (Content.size() < Limit) {
        const std::size_t Want = std::min(sizeof Chunk, Limit - Content.size());
        const ssize_t Got = ::read(Fd, Chunk, Want);
        if (Got < 0) {
            if (errno == EINTR)
                continue;
            Ok = false;  // e.g. EIO from an attribute the driver cannot answer right now
            break;
        }
        if (Got == 0)
            break;
        Content.append(Chunk, static_cast<std::size_t>(Got));
    }
    ::close(Fd);
    return Ok;
}

std::string Trim(const std::string& Value)
{
    const std::size_t End = Value.find('\0');
    const std::string Head = End == std::string::npos ? Value : Value.substr(0, End);
    const char* Space = " \t\r\n\v\f";
    const std::size_t First = Head.find_first_not_of(Space);
    if (First == std::string::npos)
        return {};
    const std::size_t Last = Head.find_last_not_of(Space);
    return Head.substr(First, Last - First + 1);
}

std::string Text(const std::string& Dir, const char* Name)
{
    std::string Content;
    if (!ReadFile(Dir + "/" + Name, Content, AttributeLimit))
        return {};
    return Trim(Content);
}

std::string Binary(const std::string& Dir, const char* Name, std::size_t Limit)
{
    std::string Content;
    if (!ReadFile(Dir + "/" + Name, Content, Limit))
        return {};
    return Content;
}

bool Hex(const std::string& Dir, const char* Name, unsigned long& Value)
{
    std::string Digits = Text(Dir, Name);
    if (Digits.size() > 2 && Digits[0] == '0' && (Digits[1] == 'x' || Digits[1] == 'X'))
        Digits.erase(0, 2);
    if (Digits.empty() || Digits.size() > 2 * sizeof(unsigned long))
        return false;
    unsigned long Result = 0;
    for (char C : Digits) {
        const int D = HexDigit(C);
        if (D < 0)
            return false;
        Result = Result * 16 + static_cast<unsigned long>(D);
    }
    Value = Result;
    return true;
}

bool Decimal(const std::string& Dir, const char* Name, unsigned long long& Value)
{
    const std::string Digits = Text(Dir, Name);
    if (Digits.empty() || Digits.size() > 19)
        return false;
    unsigned long long Result = 0;
    for (char C : Digits) {
        if (C < '0' || C > '9')
            return false;
        Result = Result * 10 + static_cast<unsigned long long>(C - '0');
    }
    Value = Result;
    return true;
}

bool BitmapHas(const std::string& Bitmap, unsigned Bit)
{
    // The words as printed, most significant first; word 0 (bits 0..63) is the last one.
    std::vector<std::string> Words;
    std::size_t Pos = 0;
    while (Pos < Bitmap.size()) {
        const std::size_t Start = Bitmap.find_first_not_of(" \t\n", Pos);
        if (Start == std::string::npos)
            break;
        const std::size_t End = Bitmap.find_first_of(" \t\n", Start);
        Words.push_back(Bitmap.substr(Start, End == std::string::npos ? std::string::npos : End - Start));
        Pos = End == std::string::npos ? Bitmap.size() : End;
    }
    constexpr unsigned WordBits = sizeof(unsigned long) * 8;
    const std::size_t Index = Bit / WordBits;
    if (Index >= Words.size())
        return false;
    const std::string& Word = Words[Words.size() - 1 - Index];
    // Bit (Bit % WordBits) counted from the right end of the word's hex digits.
    const unsigned InWord = Bit % WordBits;
    const std::size_t DigitFromRight = InWord / 4;
    if (DigitFromRight >= Word.size())
        return false;
    const char C = Word[Word.size() - 1 - DigitFromRight];
    const int D = HexDigit(C);
    if (D < 0)
        return false;
    return (D >> (InWord % 4)) & 1;
}

bool IsNumbered(const std::string& Name, const char* Prefix)
{
    const std::size_t Length = std::strlen(Prefix);
    if (Name.size() <= Length || Name.compare(0, Length, Prefix) != 0)
        return false;
    for (std::size_t I = Length; I < Name.size(); ++I)
        if (Name[I] < '0' || Name[I] > '9')
            return false;
    return true;
}

}  // namespace winapi::sysfs
