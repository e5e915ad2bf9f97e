// The setup API cases: each one call, made on the Display class and its one device ("Wine Adapter"),
// with guard bytes around everything the call may write; and FormatMessageA's, for the codes they leave.
#include "SetupApiCases.h"

#include "WineWorld.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace setupapi_cases {

namespace {

using wine_world::DisplayGuid;

constexpr DWORD SPDRP_FRIENDLYNAME = 0x0000000C;
// ERROR_INVALID_REG_PROPERTY, under its own name: not every Windows SDK's headers declare it.
constexpr DWORD InvalidRegProperty = 0xE0000209;
// ERROR_INVALID_CLASS and ERROR_NO_SUCH_DEVINST: the program's own declarations (SetupApi.h) leave
// the setup API's codes out.
constexpr DWORD InvalidClass = 0xE0000206;
constexpr DWORD NoSuchDevinst = 0xE000020B;
constexpr DWORD AdapterSize = sizeof "Wine Adapter"; // the required size counts the NUL
constexpr std::uint8_t GuardByte = 0xA5;
constexpr std::size_t GuardSize = 16;
constexpr DWORD Poison = 0xA5A5A5A5;

// The record's size in the build for the other word size: 32 bytes on 64-bit, 28 on 32-bit.
constexpr DWORD OtherWordSizeRecord = sizeof(void*) == 8 ? 28 : 32;

// Sources of the expected codes.
constexpr const char* DocEnum =
    "learn.microsoft.com, SetupDiEnumDeviceInfo: past the last element the call fails with ERROR_NO_MORE_ITEMS";
constexpr const char* DocPropertyLacking =
    "learn.microsoft.com, SetupDiGetDeviceRegistryPropertyA: ERROR_INVALID_DATA when the requested property "
    "does not exist for the device";
constexpr const char* DocPropertySize =
    "learn.microsoft.com, SetupDiGetDeviceRegistryPropertyA: a NULL buffer with a size of 0 asks for the "
    "required size; RequiredSize receives it (Wine: ERROR_INSUFFICIENT_BUFFER)";
constexpr const char* DocPropertyNumber =
    "setupapi.h: ERROR_INVALID_REG_PROPERTY (0xE0000209) is the setup API's code for a property number it "
    "does not define";
constexpr const char* DocOptional =
    "learn.microsoft.com: the output is marked optional ([out, optional]) and may be NULL";
constexpr const char* DocSuccess = "learn.microsoft.com: the call returns TRUE when it succeeds";
constexpr const char* Wine8 = "Wine 8.0's setup API; the documentation names no code for this";
constexpr const char* WineNames =
    "Wine 8.0's setup API: names are compared without regard to case, and one no class bears is a success "
    "with a count of 0";
constexpr const char* Ours = "winapi/ only: the documentation names no code, and Wine cannot take the case";

constexpr const char* WineLeavesError =
    "Wine 8.0 returns FALSE for a property number it has no name for, without setting the last error";
constexpr const char* WineStalePointer =
    "on Windows and Wine a handle is the address of the set: once destroyed it points at freed memory";
constexpr const char* WineNullList = "Wine 8.0 writes the GUID through the NULL list and crashes";

constexpr const char* DocTexts0 =
    "learn.microsoft.com, System Error Codes (0-499): the code's description, which FormatMessageA gives "
    "with CR LF";
constexpr const char* DocTexts1000 =
    "learn.microsoft.com, System Error Codes (1000-1299): the code's description, which FormatMessageA gives "
    "with CR LF";
constexpr const char* DocTexts1700 =
    "learn.microsoft.com, System Error Codes (1700-3999): the code's description, which FormatMessageA gives "
    "with CR LF";
constexpr const char* DocNoText =
    "learn.microsoft.com, System Error Codes (0-499): ERROR_MR_MID_NOT_FOUND is the code of a message number "
    "the system has no text for, as for the setup API's own codes (setupapi.h)";
constexpr const char* DocMessageBuffer =
    "learn.microsoft.com, FormatMessageA: the buffer of nSize characters receives the text and its NUL, and "
    "the result counts the characters without the NUL (Wine 8.0: ERROR_INSUFFICIENT_BUFFER when they do not "
    "fit; the documentation names no code)";
constexpr const char* WineKernel = "Wine 8.0's kernel32; the documentation names no code for this";
constexpr const char* WineWords = "Wine 8.0's message table words most texts its own way";

// Bytes with guard zones either side; Data() is what the call gets.
class GuardedBytes {
public:
    explicit GuardedBytes(std::size_t Size) : FBytes(Size + 2 * GuardSize, GuardByte), FSize(Size) {}
    std::uint8_t* Data() { return FBytes.data() + GuardSize; }
    bool GuardsIntact() const
    {
        for (std::size_t I = 0; I < GuardSize; ++I)
            if (FBytes[I] != GuardByte || FBytes[GuardSize + FSize + I] != GuardByte)
                return false;
        return true;
    }
    bool Untouched() const
    {
        for (std::uint8_t Byte : FBytes)
            if (Byte != GuardByte)
                return false;
        return true;
    }

private:
    std::vector<std::uint8_t> FBytes;
    std::size_t FSize;
};

Outcome After(BOOL Result)
{
    Outcome Out;
    Out.Error = GetLastError();
    Out.Succeeded = Result != FALSE;
    return Out;
}

SP_DEVINFO_DATA Record(DWORD Size = sizeof(SP_DEVINFO_DATA))
{
    SP_DEVINFO_DATA Data;
    std::memset(&Data, 0, sizeof Data);
    Data.cbSize = Size;
    return Data;
}

bool SameGuid(const GUID& A, const GUID& B)
{
    return std::memcmp(&A, &B, sizeof(GUID)) == 0;
}

// The Display set with its first member enumerated, handed back when the case ends.
class DisplaySet {
public:
    DisplaySet() : FSet(SetupDiGetClassDevsA(&DisplayGuid, nullptr, nullptr, DIGCF_PRESENT))
    {
        if (FSet != INVALID_HANDLE_VALUE && !SetupDiEnumDeviceInfo(FSet, 0, &Member))
            Member.cbSize = 0;
    }
    ~DisplaySet()
    {
        if (FSet != INVALID_HANDLE_VALUE)
            SetupDiDestroyDeviceInfoList(FSet);
    }
    DisplaySet(const DisplaySet&) = delete;
    DisplaySet& operator=(const DisplaySet&) = delete;

    HDEVINFO Handle() const { return FSet; }
    // Why the case cannot be made, or "".
    std::string Unusable() const
    {
        if (FSet == INVALID_HANDLE_VALUE)
            return "no set of the Display class";
        if (Member.cbSize != sizeof(SP_DEVINFO_DATA))
            return "the Display class has no device to read";
        return std::string();
    }

    SP_DEVINFO_DATA Member = Record();

private:
    HDEVINFO FSet;
};

Outcome Unusable(const std::string& Why)
{
    Outcome Out;
    Out.Faults.push_back("cannot make the case: " + Why);
    return Out;
}

// --- SetupDiClassGuidsFromNameA

struct Lookup {
    const char* Name = wine_world::DisplayName;
    DWORD ListSize = 2;
    bool NullList = false;
    bool NullCount = false;
    // Filled by Look:
    GUID List[2];
    DWORD Count = Poison;
};

Outcome Look(Lookup& L)
{
    std::memset(L.List, 0xA5, sizeof L.List);
    SetLastError(Untouched);
    const BOOL Result =
        SetupDiClassGuidsFromNameA(L.Name, L.NullList ? nullptr : L.List, L.ListSize, L.NullCount ? nullptr : &L.Count);
    return After(Result);
}

GUID PoisonGuid()
{
    GUID Guid;
    std::memset(&Guid, 0xA5, sizeof Guid);
    return Guid;
}

// The count (Poison: left alone) and the first Written GUIDs, and nothing past them.
void CheckLookup(const Lookup& L, DWORD Count, DWORD Written, Outcome& Out)
{
    if (!L.NullCount && L.Count != Count)
        Out.Faults.push_back("count " + std::to_string(L.Count) + ", not " + std::to_string(Count));
    for (DWORD I = 0; I < 2; ++I) {
        const GUID& Got = L.List[I];
        if (I < Written && !SameGuid(Got, DisplayGuid))
            Out.Faults.push_back("GUID " + std::to_string(I) + " is not the Display class's");
        if (I >= Written && !SameGuid(Got, PoisonGuid()))
            Out.Faults.push_back("GUID slot " + std::to_string(I) + " written past what the list takes");
    }
}

Outcome NamesAs(const char* Name, DWORD Count)
{
    Lookup L;
    L.Name = Name;
    Outcome Out = Look(L);
    CheckLookup(L, Count, Count, Out);
    return Out;
}

// --- SetupDiGetDeviceRegistryPropertyA

struct PropertyRead {
    const SP_DEVINFO_DATA* Data = nullptr;
    DWORD Property = SPDRP_DEVICEDESC;
    DWORD Size = 601;
    bool NullBuffer = false;
    bool NullOutputs = false;
};

struct PropertyResult {
    Outcome Out;
    DWORD Type = Poison;
    DWORD Required = Poison;
    GuardedBytes Buffer{0};
};

PropertyResult Read(HDEVINFO Set, const PropertyRead& R)
{
    PropertyResult Result;
    Result.Buffer = GuardedBytes(R.Size);
    SetLastError(Untouched);
    const BOOL Ok = SetupDiGetDeviceRegistryPropertyA(
        Set, const_cast<PSP_DEVINFO_DATA>(R.Data), R.Property, R.NullOutputs ? nullptr : &Result.Type,
        R.NullBuffer ? nullptr : Result.Buffer.Data(), R.Size, R.NullOutputs ? nullptr : &Result.Required);
    Result.Out = After(Ok);
    if (!Result.Buffer.GuardsIntact())
        Result.Out.Faults.push_back("wrote outside the buffer");
    return Result;
}

// A failure that names the device's property must also say its size and type.
void ExpectSizeAndType(PropertyResult& R)
{
    if (R.Required != AdapterSize)
        R.Out.Faults.push_back("required size " + std::to_string(R.Required) + ", not " + std::to_string(AdapterSize));
    if (R.Type != REG_SZ)
        R.Out.Faults.push_back("data type " + std::to_string(R.Type) + ", not REG_SZ");
}

Outcome ReadWith(PropertyRead R, void (*Alter)(SP_DEVINFO_DATA&))
{
    DisplaySet Display;
    if (!Display.Unusable().empty())
        return Unusable(Display.Unusable());
    SP_DEVINFO_DATA Data = Display.Member;
    if (Alter != nullptr)
        Alter(Data);
    R.Data = &Data;
    return Read(Display.Handle(), R).Out;
}

Outcome ReadThrough(HDEVINFO Handle)
{
    DisplaySet Display;
    if (!Display.Unusable().empty())
        return Unusable(Display.Unusable());
    PropertyRead R;
    R.Data = &Display.Member;
    return Read(Handle, R).Out;
}

Outcome EnumWith(HDEVINFO Handle, DWORD Index, DWORD Size)
{
    SP_DEVINFO_DATA Data = Record(Size);
    SetLastError(Untouched);
    Outcome Out = After(SetupDiEnumDeviceInfo(Handle, Index, &Data));
    if (!Out.Succeeded && Data.Reserved != 0)
        Out.Faults.push_back("a failed enumeration filled the record");
    return Out;
}

Outcome EnumOfDisplay(DWORD Index, DWORD Size = sizeof(SP_DEVINFO_DATA))
{
    DisplaySet Display;
    if (!Display.Unusable().empty())
        return Unusable(Display.Unusable());
    return EnumWith(Display.Handle(), Index, Size);
}

Outcome Destroy(HDEVINFO Handle)
{
    SetLastError(Untouched);
    return After(SetupDiDestroyDeviceInfoList(Handle));
}

// --- FormatMessageA

constexpr DWORD SystemText = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
// The room the program's error line gives the text.
constexpr DWORD LineRoom = 260;
// ERROR_INVALID_FLAGS's text is worded alike on Windows and Wine: the buffer cases use it.
constexpr const char* InvalidFlagsText = "Invalid flags.\r\n";
constexpr DWORD InvalidFlagsLength = sizeof "Invalid flags.\r\n" - 1;

// The text of Code in the default language (0), as the program asks for it, into a guarded buffer
// of Size characters. A success hands the text back and leaves the last error alone; a failure
// writes nothing.
Outcome Message(DWORD Code, DWORD Size = LineRoom, DWORD Flags = SystemText)
{
    GuardedBytes Buffer(Size);
    SetLastError(Untouched);
    const DWORD Length = FormatMessageA(Flags, nullptr, Code, 0, reinterpret_cast<LPSTR>(Buffer.Data()), Size, nullptr);
    Outcome Out = After(Length != 0);
    if (!Buffer.GuardsIntact())
        Out.Faults.push_back("wrote outside the buffer");
    if (Length == 0) {
        if (!Buffer.Untouched())
            Out.Faults.push_back("a failed call wrote into the buffer");
        return Out;
    }
    const char* Text = reinterpret_cast<const char*>(Buffer.Data());
    const std::size_t Stored = std::find(Text, Text + Size, '\0') - Text;
    if (Stored == Size)
        Out.Faults.push_back("no NUL within the buffer");
    else if (Stored != Length)
        Out.Faults.push_back("returned " + std::to_string(Length) + " for a text of " + std::to_string(Stored) +
                             " characters");
    Out.Text.assign(Text, Stored);
    if (Out.Error != Untouched)
        Out.Faults.push_back("a success changed the last error to " + std::to_string(Out.Error));
    return Out;
}

HDEVINFO DestroyedSet()
{
    HDEVINFO Set = SetupDiGetClassDevsA(&DisplayGuid, nullptr, nullptr, DIGCF_PRESENT);
    if (Set != INVALID_HANDLE_VALUE)
        SetupDiDestroyDeviceInfoList(Set);
    return Set;
}

std::vector<Case> MakeTable()
{
    return {
        // SetupDiClassGuidsFromNameA
        {Id::NamesKnown, "NamesKnown", ERROR_SUCCESS, DocSuccess, OnWine::Same, "",
         [] { return NamesAs("Display", 1); }},
        {Id::NamesKnownInOtherCase, "NamesKnownInOtherCase", ERROR_SUCCESS, WineNames, OnWine::Same, "",
         [] { return NamesAs("dISPLAY", 1); }},
        {Id::NamesUnknown, "NamesUnknown", ERROR_SUCCESS, WineNames, OnWine::Same, "",
         [] { return NamesAs("NoSuchClass", 0); }},
        {Id::NamesEmpty, "NamesEmpty", ERROR_SUCCESS, WineNames, OnWine::Same, "", [] { return NamesAs("", 0); }},
        {Id::NamesNull, "NamesNull", ERROR_INVALID_PARAMETER, Wine8, OnWine::Same, "",
         [] {
             Lookup L;
             L.Name = nullptr;
             Outcome Out = Look(L);
             CheckLookup(L, Poison, 0, Out);
             return Out;
         }},
        {Id::NamesCountOnly, "NamesCountOnly", ERROR_INSUFFICIENT_BUFFER, Wine8, OnWine::Same, "",
         [] {
             Lookup L;
             L.NullList = true;
             L.ListSize = 0;
             Outcome Out = Look(L);
             CheckLookup(L, 1, 0, Out);
             return Out;
         }},
        {Id::NamesListShorterThanCount, "NamesListShorterThanCount", ERROR_INSUFFICIENT_BUFFER, Wine8, OnWine::Same, "",
         [] {
             Lookup L;
             L.ListSize = 0;
             Outcome Out = Look(L);
             CheckLookup(L, 1, 0, Out);
             return Out;
         }},
        {Id::NamesNullListWithSize, "NamesNullListWithSize", ERROR_INVALID_PARAMETER, Ours, OnWine::NotRun,
         WineNullList,
         [] {
             Lookup L;
             L.NullList = true;
             L.ListSize = 1;
             Outcome Out = Look(L);
             CheckLookup(L, Poison, 0, Out);
             return Out;
         }},
        {Id::NamesWithoutCount, "NamesWithoutCount", ERROR_SUCCESS, DocOptional, OnWine::Same, "",
         [] {
             Lookup L;
             L.NullCount = true;
             Outcome Out = Look(L);
             CheckLookup(L, Poison, 1, Out);
             return Out;
         }},

        // SetupDiGetClassDevsA
        {Id::ClassDevsOfAClass, "ClassDevsOfAClass", ERROR_SUCCESS, DocSuccess, OnWine::Same, "",
         [] {
             SetLastError(Untouched);
             HDEVINFO Set = SetupDiGetClassDevsA(&DisplayGuid, nullptr, nullptr, DIGCF_PRESENT);
             Outcome Out = After(Set != INVALID_HANDLE_VALUE);
             if (Set == nullptr)
                 Out.Faults.push_back("a NULL handle");
             if (Set != INVALID_HANDLE_VALUE && !SetupDiDestroyDeviceInfoList(Set))
                 Out.Faults.push_back("the set could not be destroyed");
             return Out;
         }},
        {Id::ClassDevsWithoutAClass, "ClassDevsWithoutAClass", ERROR_INVALID_PARAMETER, Wine8, OnWine::Same, "",
         [] {
             SetLastError(Untouched);
             HDEVINFO Set = SetupDiGetClassDevsA(nullptr, nullptr, nullptr, DIGCF_PRESENT);
             Outcome Out = After(Set != INVALID_HANDLE_VALUE);
             if (Set != INVALID_HANDLE_VALUE)
                 SetupDiDestroyDeviceInfoList(Set);
             return Out;
         }},

        // SetupDiEnumDeviceInfo
        {Id::EnumFirst, "EnumFirst", ERROR_SUCCESS, DocSuccess, OnWine::Same, "",
         [] {
             DisplaySet Display;
             if (Display.Handle() == INVALID_HANDLE_VALUE)
                 return Unusable(Display.Unusable());
             SP_DEVINFO_DATA Data = Record();
             SetLastError(Untouched);
             Outcome Out = After(SetupDiEnumDeviceInfo(Display.Handle(), 0, &Data));
             if (Data.cbSize != sizeof(SP_DEVINFO_DATA) || !SameGuid(Data.ClassGuid, DisplayGuid))
                 Out.Faults.push_back("the record does not name a device of the Display class");
             return Out;
         }},
        {Id::EnumPastTheEnd, "EnumPastTheEnd", ERROR_NO_MORE_ITEMS, DocEnum, OnWine::Same, "",
         [] { return EnumOfDisplay(1); }},
        {Id::EnumLastIndex, "EnumLastIndex", ERROR_NO_MORE_ITEMS, DocEnum, OnWine::Same, "",
         [] { return EnumOfDisplay(0xFFFFFFFF); }},
        {Id::EnumEmptySet, "EnumEmptySet", ERROR_NO_MORE_ITEMS, DocEnum, OnWine::Same, "",
         [] {
             HDEVINFO Set = SetupDiGetClassDevsA(&wine_world::UnknownGuid, nullptr, nullptr, DIGCF_PRESENT);
             if (Set == INVALID_HANDLE_VALUE)
                 return Unusable("no set for a GUID no class bears");
             Outcome Out = EnumWith(Set, 0, sizeof(SP_DEVINFO_DATA));
             SetupDiDestroyDeviceInfoList(Set);
             return Out;
         }},
        {Id::EnumNullHandle, "EnumNullHandle", ERROR_INVALID_HANDLE, Wine8, OnWine::Same, "",
         [] { return EnumWith(nullptr, 0, sizeof(SP_DEVINFO_DATA)); }},
        {Id::EnumInvalidHandleValue, "EnumInvalidHandleValue", ERROR_INVALID_HANDLE, Wine8, OnWine::Same, "",
         [] { return EnumWith(INVALID_HANDLE_VALUE, 0, sizeof(SP_DEVINFO_DATA)); }},
        {Id::EnumDestroyedHandle, "EnumDestroyedHandle", ERROR_INVALID_HANDLE, Ours, OnWine::NotRun, WineStalePointer,
         [] { return EnumWith(DestroyedSet(), 0, sizeof(SP_DEVINFO_DATA)); }},
        {Id::EnumNullRecord, "EnumNullRecord", ERROR_INVALID_PARAMETER, Wine8, OnWine::Same, "",
         [] {
             DisplaySet Display;
             if (Display.Handle() == INVALID_HANDLE_VALUE)
                 return Unusable(Display.Unusable());
             SetLastError(Untouched);
             return After(SetupDiEnumDeviceInfo(Display.Handle(), 0, nullptr));
         }},
        {Id::EnumRecordSizeZero, "EnumRecordSizeZero", ERROR_INVALID_USER_BUFFER, Wine8, OnWine::Same, "",
         [] { return EnumOfDisplay(0, 0); }},
        {Id::EnumRecordOfTheOtherWordSize, "EnumRecordOfTheOtherWordSize", ERROR_INVALID_USER_BUFFER, Wine8,
         OnWine::Same, "", [] { return EnumOfDisplay(0, OtherWordSizeRecord); }},

        // SetupDiGetDeviceRegistryPropertyA
        {Id::PropertyDescription, "PropertyDescription", ERROR_SUCCESS, DocSuccess, OnWine::Same, "",
         [] {
             DisplaySet Display;
             if (!Display.Unusable().empty())
                 return Unusable(Display.Unusable());
             PropertyRead R;
             R.Data = &Display.Member;
             PropertyResult Got = Read(Display.Handle(), R);
             ExpectSizeAndType(Got);
             if (std::memcmp(Got.Buffer.Data(), "Wine Adapter", AdapterSize) != 0)
                 Got.Out.Faults.push_back("the description is not \"Wine Adapter\"");
             return Got.Out;
         }},
        {Id::PropertyExactFit, "PropertyExactFit", ERROR_SUCCESS, DocSuccess, OnWine::Same, "",
         [] {
             DisplaySet Display;
             if (!Display.Unusable().empty())
                 return Unusable(Display.Unusable());
             PropertyRead R;
             R.Data = &Display.Member;
             R.Size = AdapterSize;
             PropertyResult Got = Read(Display.Handle(), R);
             ExpectSizeAndType(Got);
             if (std::memcmp(Got.Buffer.Data(), "Wine Adapter", AdapterSize) != 0)
                 Got.Out.Faults.push_back("the description is not \"Wine Adapter\"");
             return Got.Out;
         }},
        {Id::PropertyWithoutOutputs, "PropertyWithoutOutputs", ERROR_SUCCESS, DocOptional, OnWine::Same, "",
         [] {
             PropertyRead R;
             R.NullOutputs = true;
             return ReadWith(R, nullptr);
         }},
        {Id::PropertyShortBuffer, "PropertyShortBuffer", ERROR_INSUFFICIENT_BUFFER, Wine8, OnWine::Same, "",
         [] {
             DisplaySet Display;
             if (!Display.Unusable().empty())
                 return Unusable(Display.Unusable());
             PropertyRead R;
             R.Data = &Display.Member;
             R.Size = AdapterSize - 1; // no room for the NUL
             PropertyResult Got = Read(Display.Handle(), R);
             ExpectSizeAndType(Got);
             return Got.Out;
         }},
        {Id::PropertySizeOnly, "PropertySizeOnly", ERROR_INSUFFICIENT_BUFFER, DocPropertySize, OnWine::Same, "",
         [] {
             DisplaySet Display;
             if (!Display.Unusable().empty())
                 return Unusable(Display.Unusable());
             PropertyRead R;
             R.Data = &Display.Member;
             R.Size = 0;
             R.NullBuffer = true;
             PropertyResult Got = Read(Display.Handle(), R);
             ExpectSizeAndType(Got);
             return Got.Out;
         }},
        {Id::PropertyNullBufferWithSize, "PropertyNullBufferWithSize", ERROR_INVALID_DATA, Wine8, OnWine::Same, "",
         [] {
             DisplaySet Display;
             if (!Display.Unusable().empty())
                 return Unusable(Display.Unusable());
             PropertyRead R;
             R.Data = &Display.Member;
             R.NullBuffer = true;
             PropertyResult Got = Read(Display.Handle(), R);
             if (Got.Required != Poison || Got.Type != Poison)
                 Got.Out.Faults.push_back("a refused buffer still got a size or type");
             return Got.Out;
         }},
        // The buffer is checked before the property is looked up: an undefined property is not reached.
        {Id::PropertyNullBufferBeforeProperty, "PropertyNullBufferBeforeProperty", ERROR_INVALID_DATA, Wine8,
         OnWine::Same, "",
         [] {
             PropertyRead R;
             R.NullBuffer = true;
             R.Property = FirstUndefinedProperty;
             return ReadWith(R, nullptr);
         }},
        {Id::PropertyUnknown, "PropertyUnknown", InvalidRegProperty, DocPropertyNumber, OnWine::LeavesLastError,
         WineLeavesError,
         [] {
             PropertyRead R;
             R.Property = FirstUndefinedProperty;
             return ReadWith(R, nullptr);
         }},
        {Id::PropertyFarOutOfRange, "PropertyFarOutOfRange", InvalidRegProperty, DocPropertyNumber,
         OnWine::LeavesLastError, WineLeavesError,
         [] {
             PropertyRead R;
             R.Property = 0xFFFFFFFF;
             return ReadWith(R, nullptr);
         }},
        {Id::PropertyTheDeviceLacks, "PropertyTheDeviceLacks", ERROR_INVALID_DATA, DocPropertyLacking, OnWine::Same, "",
         [] {
             PropertyRead R;
             R.Property = SPDRP_FRIENDLYNAME;
             return ReadWith(R, nullptr);
         }},
        {Id::PropertyNullHandle, "PropertyNullHandle", ERROR_INVALID_HANDLE, Wine8, OnWine::Same, "",
         [] { return ReadThrough(nullptr); }},
        {Id::PropertyInvalidHandleValue, "PropertyInvalidHandleValue", ERROR_INVALID_HANDLE, Wine8, OnWine::Same, "",
         [] { return ReadThrough(INVALID_HANDLE_VALUE); }},
        {Id::PropertyNullRecord, "PropertyNullRecord", ERROR_INVALID_PARAMETER, Wine8, OnWine::Same, "",
         [] {
             DisplaySet Display;
             if (Display.Handle() == INVALID_HANDLE_VALUE)
                 return Unusable(Display.Unusable());
             return Read(Display.Handle(), PropertyRead{}).Out;
         }},
        // The record is an input here: a wrong size is a bad parameter, not a buffer the call would fill.
        {Id::PropertyRecordSizeZero, "PropertyRecordSizeZero", ERROR_INVALID_PARAMETER, Wine8, OnWine::Same, "",
         [] { return ReadWith(PropertyRead{}, [](SP_DEVINFO_DATA& Data) { Data.cbSize = 0; }); }},
        {Id::PropertyRecordOfTheOtherWordSize, "PropertyRecordOfTheOtherWordSize", ERROR_INVALID_PARAMETER, Wine8,
         OnWine::Same, "",
         [] { return ReadWith(PropertyRead{}, [](SP_DEVINFO_DATA& Data) { Data.cbSize = OtherWordSizeRecord; }); }},
        {Id::PropertyRecordNeverFilled, "PropertyRecordNeverFilled", ERROR_INVALID_PARAMETER, Wine8, OnWine::Same, "",
         [] { return ReadWith(PropertyRead{}, [](SP_DEVINFO_DATA& Data) { Data = Record(); }); }},

        // SetupDiDestroyDeviceInfoList
        {Id::DestroyLive, "DestroyLive", ERROR_SUCCESS, DocSuccess, OnWine::Same, "",
         [] {
             HDEVINFO Set = SetupDiGetClassDevsA(&DisplayGuid, nullptr, nullptr, DIGCF_PRESENT);
             if (Set == INVALID_HANDLE_VALUE)
                 return Unusable("no set of the Display class");
             return Destroy(Set);
         }},
        {Id::DestroyNullHandle, "DestroyNullHandle", ERROR_INVALID_HANDLE, Wine8, OnWine::Same, "",
         [] { return Destroy(nullptr); }},
        {Id::DestroyInvalidHandleValue, "DestroyInvalidHandleValue", ERROR_INVALID_HANDLE, Wine8, OnWine::Same, "",
         [] { return Destroy(INVALID_HANDLE_VALUE); }},
        {Id::DestroyTwice, "DestroyTwice", ERROR_INVALID_HANDLE, Ours, OnWine::NotRun, WineStalePointer,
         [] { return Destroy(DestroyedSet()); }},

        // FormatMessageA: the system's text for every code the calls above leave.
        {Id::MessageSuccess, "MessageSuccess", ERROR_SUCCESS, DocTexts0, OnWine::OwnText, WineWords,
         [] { return Message(ERROR_SUCCESS); }, "The operation completed successfully.\r\n", "Success.\r\n"},
        {Id::MessageInvalidHandle, "MessageInvalidHandle", ERROR_SUCCESS, DocTexts0, OnWine::OwnText, WineWords,
         [] { return Message(ERROR_INVALID_HANDLE); }, "The handle is invalid.\r\n", "Invalid handle.\r\n"},
        {Id::MessageNotEnoughMemory, "MessageNotEnoughMemory", ERROR_SUCCESS, DocTexts0, OnWine::OwnText, WineWords,
         [] { return Message(ERROR_NOT_ENOUGH_MEMORY); },
         "Not enough memory resources are available to process this command.\r\n", "Not enough memory.\r\n"},
        {Id::MessageInvalidData, "MessageInvalidData", ERROR_SUCCESS, DocTexts0, OnWine::OwnText, WineWords,
         [] { return Message(ERROR_INVALID_DATA); }, "The data is invalid.\r\n", "Invalid data.\r\n"},
        {Id::MessageInvalidParameter, "MessageInvalidParameter", ERROR_SUCCESS, DocTexts0, OnWine::OwnText, WineWords,
         [] { return Message(ERROR_INVALID_PARAMETER); }, "The parameter is incorrect.\r\n", "Invalid parameter.\r\n"},
        {Id::MessageInsufficientBuffer, "MessageInsufficientBuffer", ERROR_SUCCESS, DocTexts0, OnWine::OwnText,
         WineWords, [] { return Message(ERROR_INSUFFICIENT_BUFFER); },
         "The data area passed to a system call is too small.\r\n", "Insufficient buffer.\r\n"},
        {Id::MessageNoMoreItems, "MessageNoMoreItems", ERROR_SUCCESS, DocTexts0, OnWine::OwnText, WineWords,
         [] { return Message(ERROR_NO_MORE_ITEMS); }, "No more data is available.\r\n", "No more data available.\r\n"},
        {Id::MessageInvalidFlags, "MessageInvalidFlags", ERROR_SUCCESS, DocTexts1000, OnWine::Same, "",
         [] { return Message(ERROR_INVALID_FLAGS); }, InvalidFlagsText},
        {Id::MessageNotFound, "MessageNotFound", ERROR_SUCCESS, DocTexts1000, OnWine::Same, "",
         [] { return Message(ERROR_NOT_FOUND); }, "Element not found.\r\n"},
        {Id::MessageInvalidUserBuffer, "MessageInvalidUserBuffer", ERROR_SUCCESS, DocTexts1700, OnWine::OwnText,
         WineWords, [] { return Message(ERROR_INVALID_USER_BUFFER); },
         "The supplied user buffer is not valid for the requested operation.\r\n", "Invalid user buffer.\r\n"},
        // The setup API's own codes have no system text: the error line shows the code instead.
        {Id::MessageNoneForInvalidClass, "MessageNoneForInvalidClass", ERROR_MR_MID_NOT_FOUND, DocNoText, OnWine::Same,
         "", [] { return Message(InvalidClass); }},
        {Id::MessageNoneForInvalidRegProperty, "MessageNoneForInvalidRegProperty", ERROR_MR_MID_NOT_FOUND, DocNoText,
         OnWine::Same, "", [] { return Message(InvalidRegProperty); }},
        {Id::MessageNoneForNoSuchDevinst, "MessageNoneForNoSuchDevinst", ERROR_MR_MID_NOT_FOUND, DocNoText,
         OnWine::Same, "", [] { return Message(NoSuchDevinst); }},
        {Id::MessageNoneForAnUnknownCode, "MessageNoneForAnUnknownCode", ERROR_MR_MID_NOT_FOUND, DocNoText,
         OnWine::Same, "", [] { return Message(0xFFFFFFFF); }},
        // The buffer holds the text and its NUL, or the call fails and writes nothing.
        {Id::MessageBufferExactFit, "MessageBufferExactFit", ERROR_SUCCESS, DocMessageBuffer, OnWine::Same, "",
         [] { return Message(ERROR_INVALID_FLAGS, InvalidFlagsLength + 1); }, InvalidFlagsText},
        {Id::MessageBufferWithoutRoomForTheNul, "MessageBufferWithoutRoomForTheNul", ERROR_INSUFFICIENT_BUFFER,
         DocMessageBuffer, OnWine::Same, "", [] { return Message(ERROR_INVALID_FLAGS, InvalidFlagsLength); }},
        {Id::MessageBufferOfOne, "MessageBufferOfOne", ERROR_INSUFFICIENT_BUFFER, DocMessageBuffer, OnWine::Same, "",
         [] { return Message(ERROR_INVALID_FLAGS, 1); }},
        {Id::MessageBufferSizeZero, "MessageBufferSizeZero", ERROR_INSUFFICIENT_BUFFER, DocMessageBuffer, OnWine::Same,
         "", [] { return Message(ERROR_INVALID_FLAGS, 0); }},
        {Id::MessageWithoutASource, "MessageWithoutASource", ERROR_INVALID_PARAMETER, WineKernel, OnWine::Same, "",
         [] { return Message(ERROR_INVALID_HANDLE, LineRoom, FORMAT_MESSAGE_IGNORE_INSERTS); }},
    };
}

} // namespace

const std::vector<Case>& Cases()
{
    static const std::vector<Case> Table = MakeTable();
    return Table;
}

const Case& Find(Id Which)
{
    for (const Case& C : Cases())
        if (C.Which == Which)
            return C;
    throw std::logic_error("no setup API case for that id");
}

} // namespace setupapi_cases
