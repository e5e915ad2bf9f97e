// Fuzzes sequences of the five setup API calls against an in-memory catalog, checking each answer against a
// model of the catalog: return value, last error, what was written and that nothing was written past a buffer.
// The codes a failure may leave come from the case table (tests/contract), which holds each of them once;
// the few that only winapi/ gives (flags and enumerators it refuses, catalog failures) are marked as such.
#include <SetupApi.h>
#include <SetupApiCases.h>
#include <TestCatalog.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

using setupapi_cases::Code;
using setupapi_cases::Id;
using testing_catalog::SameGuid;
using testing_catalog::TestCatalog;
using testing_catalog::TestDevice;

namespace {

constexpr DWORD Unset = 0xDEADBEEF; // the last error before each call: a call must always set its own
// The zones are 16 bytes on either side: a buffer of 4 bytes takes 36, with the call's part at
// offsets 16 to 19.
constexpr std::size_t Guard = 16;
constexpr std::uint8_t GuardByte = 0xA5;

// Aborting is what makes the fuzzer report the input as a failure. Since this does not return, the
// checks after a failed one can rely on it having held, for instance that a handle is live before
// its set is read.
[[noreturn]] void Broken(const char* Call, const char* What, DWORD Error = Unset)
{
    std::fprintf(stderr, "%s: %s (last error 0x%08X)\n", Call, What, static_cast<unsigned>(Error));
    std::abort();
}

// Bytes with guard zones either side; Data() is what the call gets.
class GuardedBuffer {
public:
    // The call's own part is filled with the guard byte too, so an output the call leaves
    // untouched reads back as 0xA5A5A5A5 for a DWORD and fails the comparison with the model. With
    // Size 0 the two zones meet, and Data() is still a non-null pointer whose first byte is
    // already guarded.
    explicit GuardedBuffer(std::size_t Size) : FBytes(Size + 2 * Guard, GuardByte), FSize(Size) {}
    std::uint8_t* Data() { return FBytes.data() + Guard; }
    std::size_t Size() const { return FSize; }
    void CheckGuards(const char* Call) const
    {
        // One index walks both zones: for a Size of 4 it compares bytes 0 to 15 and 20 to 35.
        for (std::size_t I = 0; I < Guard; ++I)
            if (FBytes[I] != GuardByte || FBytes[Guard + FSize + I] != GuardByte)
                Broken(Call, "wrote outside the buffer it was given");
    }

private:
    std::vector<std::uint8_t> FBytes;
    std::size_t FSize;
};

struct ModelClass {
    const char* Name;
    GUID Guid;
};

// Twin and tWIN are one name once ASCII case is ignored, so typing either must give both GUIDs, in
// the order of this table. No device is added to Empty, so its sets have no entries. The last name
// is split into two literals because b and e are hex digits and would otherwise be read as part of
// the \x9C escape.
const ModelClass Classes[] = {
    {"USB", {0x36FC9E60, 0xC465, 0x11CF, {0x80, 0x56, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}}},
    {"Net", {0x4D36E972, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}}},
    {"Twin", {0x0000000A, 0x00B0, 0x000C, {0, 1, 2, 3, 4, 5, 6, 0xFF}}},
    {"tWIN", {0x0000000B, 0x00B0, 0x000C, {0, 1, 2, 3, 4, 5, 6, 0xFF}}},
    {"Empty", {0xE0E0E0E0, 0x0E0E, 0xE0E0, {0, 0, 0, 0, 0, 0, 0, 1}}},
    {"\xC3\x9C"
     "ber",
     {0x00C39C00, 0x0001, 0x0002, {9, 8, 7, 6, 5, 4, 3, 2}}},
};

// A removed device keeps its entry and only loses Present, because the sets refer to devices by
// their index in this list.
struct ModelDevice {
    std::size_t Class; // index into Classes
    TestDevice Device;
    bool Present = true;
};

struct ModelSet {
    GUID Guid;
    std::vector<std::size_t> Devices; // indexes into the device model, as present when the set was made
};

// Set and Index remember where the record was enumerated, which lets GetProperty find the expected
// device in the model without interpreting the Reserved field.
struct Record {
    HDEVINFO Set;
    DWORD Index;
    SP_DEVINFO_DATA Data;
};

bool AsciiSameName(const std::string& Typed, const char* Known)
{
    // Only A to Z are folded. The parameter is an unsigned char so that bytes from 0x80 up, as in
    // the last class's name, compare as they are and not as negative numbers.
    auto Lower = [](unsigned char C) { return C >= 'A' && C <= 'Z' ? C - 'A' + 'a' : C; };
    const std::size_t Length = std::strlen(Known);
    if (Typed.size() != Length)
        return false;
    for (std::size_t I = 0; I < Length; ++I)
        if (Lower(static_cast<unsigned char>(Typed[I])) != Lower(static_cast<unsigned char>(Known[I])))
            return false;
    return true;
}

class Run {
public:
    // Builds the catalog and its model side by side, then installs the catalog for the API to use.
    // The order of the AddDevice calls matters: the model expects a set to list its devices in
    // that order.
    explicit Run(FuzzedDataProvider& In) : FIn(In)
    {
        auto Catalog = std::make_unique<TestCatalog>();
        // The raw pointer is taken while the unique_ptr still holds the catalog; after the move
        // below, this is the only way the run reaches it.
        FCatalog = Catalog.get();
        for (const ModelClass& Class : Classes)
            FCatalog->AddClass(Class.Name, Class.Guid);
        AddDevice(0, {"usb-0", "USB Root Hub"});
        AddDevice(0, {"usb-1", std::string(700, 'L')}); // longer than the listing's buffer
        // An empty description still needs one byte for its NUL, so a buffer of size 0 is too
        // short even here.
        AddDevice(0, {"usb-2", ""});
        // The third value becomes DescriptionError: reading this description must fail with that
        // code whatever the size of the buffer.
        AddDevice(0, {"usb-3", "broken", ERROR_NOT_ENOUGH_MEMORY});
        AddDevice(1, {"net-0", "Ethernet \xE2\x80\x94 eth0"});
        // The explicit length of 10 keeps the NUL inside the string. The required size must then
        // be 11, and the bytes after the inner NUL must arrive as well.
        AddDevice(1, {"net-1", std::string("nul\0inside", 10)});
        AddDevice(2, {"twin-0", "Twin device"});
        // The text checks compare bytes, so these must come back unchanged although they are not
        // valid UTF-8.
        AddDevice(5, {"ueber-0", "\xFF\xFE invalid UTF-8"});
        winapi::InstallCatalog(std::move(Catalog));
    }

    void Go()
    {
        // The draw below takes at least one byte while any are left, so the loop ends. If the
        // input runs out within a step, the remaining draws give their lowest value, such as 0 or
        // false.
        while (FIn.remaining_bytes() > 0) {
            // Enumeration has two of the seven numbers; the records it stores are the ones
            // GetProperty picks from.
            switch (FIn.ConsumeIntegralInRange<int>(0, 6)) {
            case 0:
                ClassGuidsFromName();
                break;
            case 1:
                GetClassDevs();
                break;
            case 2:
            case 3:
                EnumDeviceInfo();
                break;
            case 4:
                GetProperty();
                break;
            case 5:
                Destroy(ChooseHandle());
                break;
            case 6:
                RemoveDevice();
                break;
            }
        }
        // Every set still held is handed back, and then none is live: destroying any again fails.
        const std::set<HDEVINFO> Live = FLive;
        // The loop walks the copy because Destroy erases the handle from FLive, which would
        // invalidate an iterator into it.
        for (HDEVINFO Handle : Live)
            Destroy(Handle);
        // This covers the sets destroyed during the run as well as those just handed back, as
        // FIssued is not reduced when a set goes.
        for (HDEVINFO Handle : FIssued) {
            SetLastError(Unset);
            if (SetupDiDestroyDeviceInfoList(Handle) || GetLastError() != Code(Id::DestroyTwice))
                Broken("SetupDiDestroyDeviceInfoList", "a set outlived its destruction", GetLastError());
        }
        // The catalog is taken out only after the last API call of the run, so the next input
        // starts by installing its own.
        winapi::InstallCatalog(nullptr);
    }

private:
    void AddDevice(std::size_t Class, TestDevice Device)
    {
        // The catalog is given the device before the model moves from it; the other way round it
        // would be given a moved-from value.
        FCatalog->AddDevice(Classes[Class].Guid, Device);
        FDevices.push_back({Class, std::move(Device)});
    }

    // An empty Allowed means the call must succeed; otherwise it must fail with one of the codes.
    // With several faults at once each fault's code is accepted, so the order in which the API
    // checks them is left open. The last error is read in here, so nothing between the API call
    // and this may set it.
    static void Expect(const char* Call, BOOL Ok, const std::set<DWORD>& Allowed)
    {
        const DWORD Error = GetLastError();
        if (Ok) {
            if (Error != ERROR_SUCCESS)
                Broken(Call, "succeeded without clearing the last error", Error);
            // The code printed here is the lowest of the expected ones, since the call itself left
            // ERROR_SUCCESS.
            if (!Allowed.empty())
                Broken(Call, "succeeded where it must fail", *Allowed.begin());
        } else {
            if (Allowed.empty())
                Broken(Call, "failed where it must succeed", Error);
            if (Allowed.count(Error) == 0)
                Broken(Call, "failed with a code outside the expected ones", Error);
        }
    }

    // Picks a live, destroyed, null, invalid or made-up handle. Kinds 0 to 2 fall through to the
    // made-up value when there is no live or destroyed set to pick. The callers decide what to
    // expect by looking the result up in FLive, not by its kind, so a made-up value that happens
    // to hit a live set is judged correctly.
    HDEVINFO ChooseHandle()
    {
        const int Kind = FIn.ConsumeIntegralInRange<int>(0, 5);
        const std::size_t Pick = FIn.ConsumeIntegral<std::uint8_t>();
        if (Kind <= 1 && !FLive.empty())
            return *std::next(FLive.begin(), static_cast<long>(Pick % FLive.size()));
        if (Kind == 2 && !FDestroyed.empty())
            return *std::next(FDestroyed.begin(), static_cast<long>(Pick % FDestroyed.size()));
        if (Kind == 3)
            return nullptr;
        if (Kind == 4)
            return INVALID_HANDLE_VALUE;
        // A made-up value, or one near a real handle.
        std::uintptr_t Value = FIn.ConsumeIntegral<std::uintptr_t>();
        // An odd value is turned into the lowest issued handle plus 0 to 255. The lowest bit only
        // makes this choice and is shifted out: 7 gives an offset of 3, and 1 gives the handle
        // itself.
        if (!FIssued.empty() && (Value & 1))
            Value = reinterpret_cast<std::uintptr_t>(*FIssued.begin()) + (Value >> 1) % 0x100;
        return reinterpret_cast<HDEVINFO>(Value);
    }

    void ClassGuidsFromName()
    {
        std::string Name;
        const int NameKind = FIn.ConsumeIntegralInRange<int>(0, 3);
        // Kinds 0 and 1 take a known name and flip the case of some letters, which must not change
        // the result. Kinds 2 and 3 take arbitrary bytes, and only kind 3 can become a null name.
        if (NameKind <= 1) {
            Name = Classes[FIn.ConsumeIntegralInRange<std::size_t>(0, std::size(Classes) - 1)].Name;
            // Flipping 0x20 swaps the case of an ASCII letter, as in U (0x55) to u (0x75). The
            // range test leaves bytes outside ASCII alone, since a change there would make another
            // name.
            for (char& C : Name)
                if (FIn.ConsumeBool() && C >= 'A' && C <= 'z')
                    C = static_cast<char>(C ^ 0x20);
        } else {
            Name = FIn.ConsumeRandomLengthString(64);
        }
        const bool NullName = NameKind == 3 && FIn.ConsumeBool();
        // No name has more than two classes, so 0 to 4 covers lists that are too short, exact and
        // too long.
        const DWORD ListSize = FIn.ConsumeIntegralInRange<DWORD>(0, 4);
        const bool NullList = FIn.ConsumeIntegralInRange<int>(0, 7) == 0;
        const bool NullRequired = FIn.ConsumeIntegralInRange<int>(0, 7) == 0;

        GuardedBuffer List(ListSize * sizeof(GUID));
        GuardedBuffer Required(sizeof(DWORD));
        const std::string Typed = Name.c_str(); // what the call sees of a name with a NUL inside
        std::vector<GUID> Matches;
        for (const ModelClass& Class : Classes)
            if (AsciiSameName(Typed, Class.Name))
                Matches.push_back(Class.Guid);

        SetLastError(Unset);
        const BOOL Ok = SetupDiClassGuidsFromNameA(NullName ? nullptr : Name.c_str(),
                                                   NullList ? nullptr : reinterpret_cast<LPGUID>(List.Data()), ListSize,
                                                   NullRequired ? nullptr : reinterpret_cast<PDWORD>(Required.Data()));
        const char* Call = "SetupDiClassGuidsFromNameA";
        List.CheckGuards(Call);
        Required.CheckGuards(Call);
        // A null list is a fault only together with a size; with size 0 it is a plain question for
        // the count. After an argument fault the outputs are not checked beyond their guards.
        if (NullName || (NullList && ListSize > 0)) {
            std::set<DWORD> Allowed;
            if (NullName)
                Allowed.insert(Code(Id::NamesNull));
            if (NullList && ListSize > 0)
                Allowed.insert(Code(Id::NamesNullListWithSize));
            Expect(Call, Ok, Allowed);
            return;
        }
        // A name without a class is no failure: no matches never exceed ListSize, so the call must
        // succeed with a count of 0. For "twin" and a list of 1 it must fail, yet still give the
        // count 2.
        Expect(Call, Ok,
               Matches.size() > ListSize ? std::set<DWORD>{Code(Id::NamesListShorterThanCount)} : std::set<DWORD>{});
        DWORD Count = 0;
        std::memcpy(&Count, Required.Data(), sizeof Count);
        if (!NullRequired && Count != Matches.size())
            Broken(Call, "gave a count other than the number of classes of that name");
        // The entries that fit are checked even if the list was too short, so "twin" with a list
        // of 1 must still have the first GUID written.
        for (std::size_t I = 0; I < Matches.size() && I < ListSize; ++I) {
            GUID Written;
            std::memcpy(&Written, List.Data() + I * sizeof(GUID), sizeof Written);
            if (!SameGuid(Written, Matches[I]))
                Broken(Call, "wrote a GUID other than the class's");
        }
    }

    void GetClassDevs()
    {
        const int GuidKind = FIn.ConsumeIntegralInRange<int>(0, 7);
        GUID Guid{};
        // The six known classes take kinds 0 to 5. Kinds 6 and 7 use bytes from the input, with
        // zeros left where it runs out, and only kind 7 can become a null GUID.
        if (GuidKind < static_cast<int>(std::size(Classes)))
            Guid = Classes[GuidKind].Guid;
        else
            FIn.ConsumeData(&Guid, sizeof Guid);
        const bool NullGuid = GuidKind == 7 && FIn.ConsumeBool();
        const bool WithEnumerator = FIn.ConsumeIntegralInRange<int>(0, 7) == 0;
        // Flags of 0 are expected to succeed just like DIGCF_PRESENT and to give the same set: the
        // model below filters by Present in both cases.
        DWORD Flags = DIGCF_PRESENT;
        switch (FIn.ConsumeIntegralInRange<int>(0, 5)) {
        case 0:
            Flags = 0;
            break;
        case 1:
            Flags = FIn.ConsumeIntegral<DWORD>();
            break;
        default:
            break;
        }
        // The failure is a switch that stays as it is for later calls until another draw of 0
        // flips it back.
        if (FIn.ConsumeIntegralInRange<int>(0, 15) == 0)
            FFailDevices = FFailDevices == ERROR_SUCCESS ? ERROR_NOT_ENOUGH_MEMORY : ERROR_SUCCESS;
        FCatalog->FailPresentDevices(FFailDevices);

        SetLastError(Unset);
        const HDEVINFO Handle =
            SetupDiGetClassDevsA(NullGuid ? nullptr : &Guid, WithEnumerator ? "PCI" : nullptr, nullptr, Flags);
        const char* Call = "SetupDiGetClassDevsA";
        std::set<DWORD> Allowed;
        // winapi/'s own refusals: flags beyond DIGCF_PRESENT and an enumerator are not carried out.
        if ((Flags & ~DWORD{DIGCF_PRESENT}) != 0)
            Allowed.insert(ERROR_INVALID_FLAGS);
        if (WithEnumerator)
            Allowed.insert(ERROR_INVALID_PARAMETER);
        if (NullGuid)
            Allowed.insert(Code(Id::ClassDevsWithoutAClass));
        // The catalog's failure counts only if the arguments are in order, so a bad argument must
        // be refused with its own code even while the catalog is failing.
        if (Allowed.empty() && FFailDevices != ERROR_SUCCESS)
            Allowed.insert(FFailDevices);
        Expect(Call, Handle != INVALID_HANDLE_VALUE, Allowed);
        if (Handle == INVALID_HANDLE_VALUE)
            return;
        // A handle may not be handed out twice in a run, not even after its set is destroyed. The
        // model depends on this, since it tells live from destroyed sets by the handle's value
        // alone.
        if (Handle == nullptr || FIssued.count(Handle) != 0)
            Broken(Call, "handed out a null or an earlier handle");
        ModelSet Set{Guid, {}};
        // The list is fixed here. A device removed later keeps its place in the set, so
        // enumeration still counts it and only reading its property fails.
        for (std::size_t I = 0; I < FDevices.size(); ++I)
            if (FDevices[I].Present && SameGuid(Classes[FDevices[I].Class].Guid, Guid))
                Set.Devices.push_back(I);
        FSets[Handle] = Set;
        FLive.insert(Handle);
        FIssued.insert(Handle);
    }

    void EnumDeviceInfo()
    {
        const HDEVINFO Handle = ChooseHandle();
        // The largest set has the four USB devices, so 0 to 6 falls both inside and past the end;
        // now and then any DWORD is tried.
        DWORD Index = FIn.ConsumeIntegralInRange<DWORD>(0, 6);
        if (FIn.ConsumeIntegralInRange<int>(0, 15) == 0)
            Index = FIn.ConsumeIntegral<DWORD>();
        const bool NullData = FIn.ConsumeIntegralInRange<int>(0, 15) == 0;
        DWORD Size = sizeof(SP_DEVINFO_DATA);
        switch (FIn.ConsumeIntegralInRange<int>(0, 7)) {
        case 0:
            Size = 0;
            break;
        case 1:
            Size = sizeof(SP_DEVINFO_DATA) - 1;
            break;
        case 2:
            Size = 28;
            break; // the 32-bit record's size
        case 3:
            Size = FIn.ConsumeIntegral<DWORD>();
            break;
        default:
            break;
        }
        GuardedBuffer Data(sizeof(SP_DEVINFO_DATA));
        // Only cbSize, the first field, is set. The rest keeps the guard byte's value until the
        // call fills it in.
        std::memcpy(Data.Data(), &Size, sizeof Size);

        SetLastError(Unset);
        const BOOL Ok =
            SetupDiEnumDeviceInfo(Handle, Index, NullData ? nullptr : reinterpret_cast<PSP_DEVINFO_DATA>(Data.Data()));
        const char* Call = "SetupDiEnumDeviceInfo";
        Data.CheckGuards(Call);
        const bool Live = FLive.count(Handle) != 0;
        std::set<DWORD> Allowed;
        // The code for a null handle is expected of every handle that is not live, destroyed and
        // made-up ones included.
        if (!Live)
            Allowed.insert(Code(Id::EnumNullHandle));
        if (NullData)
            Allowed.insert(Code(Id::EnumNullRecord));
        if (Size != sizeof(SP_DEVINFO_DATA))
            Allowed.insert(Code(Id::EnumRecordSizeZero));
        // Live is tested first so that FSets[Handle] does not create an empty set for an unknown
        // handle.
        if (Live && Index >= FSets[Handle].Devices.size())
            Allowed.insert(Code(Id::EnumPastTheEnd));
        Expect(Call, Ok, Allowed);
        if (!Ok)
            return;
        Record Got{Handle, Index, {}};
        std::memcpy(&Got.Data, Data.Data(), sizeof Got.Data);
        if (Got.Data.cbSize != sizeof(SP_DEVINFO_DATA) || !SameGuid(Got.Data.ClassGuid, FSets[Handle].Guid))
            Broken(Call, "filled the record with another size or class");
        // At most 16 records are kept; after that a new one takes the slot of its index. Records
        // of destroyed sets stay, so GetProperty also tries them after their set is gone.
        if (FRecords.size() < 16)
            FRecords.push_back(Got);
        else
            FRecords[Index % FRecords.size()] = Got;
    }

    // Calls that pass an untouched record with its own set are checked exactly against the model.
    // For altered or made-up records it cannot be said which fault is found first, so those are
    // only held to the known failure codes or a text that belongs to the set.
    void GetProperty()
    {
        HDEVINFO Handle = ChooseHandle();
        // A record the set itself filled in, maybe passed with another handle or altered, or made up.
        const int RecordKind = FIn.ConsumeIntegralInRange<int>(0, 5);
        bool FromEnum = false;
        Record Used{Handle, 0, {}};
        if (RecordKind <= 3 && !FRecords.empty()) {
            Used = FRecords[FIn.ConsumeIntegral<std::uint8_t>() % FRecords.size()];
            FromEnum = true;
            // Kinds 0 to 2 replace the chosen handle with the record's own set, which may have
            // been destroyed since.
            if (RecordKind <= 2)
                Handle = Used.Set;
            if (RecordKind == 3) {
                Used.Data.Reserved ^= FIn.ConsumeIntegral<ULONG_PTR>();
                // The record counts as altered even if the value drawn was 0 and changed nothing;
                // the looser check then applies, which accepts a correct answer too.
                FromEnum = false;
            }
        } else {
            FIn.ConsumeData(&Used.Data, sizeof Used.Data);
        }
        const bool NullData = FIn.ConsumeIntegralInRange<int>(0, 15) == 0;
        DWORD Property = SPDRP_DEVICEDESC;
        if (FIn.ConsumeIntegralInRange<int>(0, 7) == 0)
            Property = FIn.ConsumeIntegral<DWORD>();
        // The longest description needs 701 bytes, so 0 to 1024 gives sizes on both sides of every
        // limit.
        const DWORD Size = FIn.ConsumeIntegralInRange<DWORD>(0, 1024);
        const bool NullBuffer = FIn.ConsumeIntegralInRange<int>(0, 7) == 0;
        const bool NullType = FIn.ConsumeBool();
        const bool NullRequired = FIn.ConsumeBool();

        GuardedBuffer RecordBytes(sizeof(SP_DEVINFO_DATA));
        std::memcpy(RecordBytes.Data(), &Used.Data, sizeof Used.Data);
        GuardedBuffer Buffer(Size);
        GuardedBuffer Type(sizeof(DWORD));
        GuardedBuffer Required(sizeof(DWORD));

        SetLastError(Unset);
        const BOOL Ok = SetupDiGetDeviceRegistryPropertyA(
            Handle, NullData ? nullptr : reinterpret_cast<PSP_DEVINFO_DATA>(RecordBytes.Data()), Property,
            NullType ? nullptr : reinterpret_cast<PDWORD>(Type.Data()), NullBuffer ? nullptr : Buffer.Data(), Size,
            NullRequired ? nullptr : reinterpret_cast<PDWORD>(Required.Data()));
        const char* Call = "SetupDiGetDeviceRegistryPropertyA";
        RecordBytes.CheckGuards(Call);
        Buffer.CheckGuards(Call);
        Type.CheckGuards(Call);
        Required.CheckGuards(Call);
        // The record is input only, so even its bytes inside the guards must be as they were
        // before the call.
        if (std::memcmp(RecordBytes.Data(), &Used.Data, sizeof Used.Data) != 0)
            Broken(Call, "changed the record it was given");

        const bool Live = FLive.count(Handle) != 0;
        const bool Ours = FromEnum && Used.Set == Handle && Used.Data.cbSize == sizeof(SP_DEVINFO_DATA);
        if (!Ours) {
            // Whatever the mix of faults, the answer is one of the call's documented failures, or a
            // description of one of the set's devices.
            Expect(Call, Ok,
                   Ok ? std::set<DWORD>{}
                      : std::set<DWORD>{Code(Id::PropertyNullHandle), Code(Id::PropertyNullRecord),
                                        Code(Id::PropertyRecordNeverFilled), Code(Id::PropertyNullBufferWithSize),
                                        Code(Id::PropertyUnknown), Code(Id::PropertyTheDeviceLacks),
                                        Code(Id::PropertyShortBuffer),
                                        // the catalog's failures, passed on
                                        ERROR_NO_SUCH_DEVINST, ERROR_NOT_ENOUGH_MEMORY});
            if (Ok && !Live)
                Broken(Call, "read a property through a handle that is not live");
            if (Ok) {
                bool Known = false;
                // Comparing Text.size() + 1 bytes includes the terminating NUL and any NUL within
                // the text. The size is tested first so that the comparison does not read past the
                // buffer.
                for (std::size_t Device : FSets[Handle].Devices) {
                    const std::string& Text = FDevices[Device].Device.Description;
                    Known = Known ||
                            (Text.size() + 1 <= Size && std::memcmp(Buffer.Data(), Text.c_str(), Text.size() + 1) == 0);
                }
                if (!Known)
                    Broken(Call, "gave a text that is no description of the set's devices");
            }
            return;
        }

        std::set<DWORD> Allowed;
        if (!Live)
            Allowed.insert(Code(Id::PropertyNullHandle));
        if (NullData)
            Allowed.insert(Code(Id::PropertyNullRecord));
        // The buffer is checked before the property is looked up (PropertyNullBufferBeforeProperty).
        if (NullBuffer && Size != 0)
            Allowed.insert(Code(Id::PropertyNullBufferWithSize));
        else if (Property != SPDRP_DEVICEDESC)
            Allowed.insert(Property < setupapi_cases::FirstUndefinedProperty ? Code(Id::PropertyTheDeviceLacks)
                                                                             : Code(Id::PropertyUnknown));
        const ModelDevice* Device = nullptr;
        if (Live && Used.Index < FSets[Handle].Devices.size())
            Device = &FDevices[FSets[Handle].Devices[Used.Index]];
        // Without a device the text stays empty. That happens only when the handle is not live,
        // and then Allowed already holds a failure.
        const std::string Text = Device != nullptr ? Device->Device.Description : std::string();
        // The catalog's answers matter only if the arguments are in order, and they rank: a
        // removed device first, then a failing description, then a short buffer. "USB Root Hub"
        // has 12 characters, so a size of 12 is short and 13 is enough.
        if (Allowed.empty() && Device != nullptr) {
            if (!Device->Present)
                Allowed.insert(ERROR_NO_SUCH_DEVINST);
            else if (Device->Device.DescriptionError != ERROR_SUCCESS)
                Allowed.insert(Device->Device.DescriptionError);
            else if (Size < Text.size() + 1)
                Allowed.insert(Code(Id::PropertyShortBuffer));
        }
        Expect(Call, Ok, Allowed);
        DWORD Needed = 0;
        std::memcpy(&Needed, Required.Data(), sizeof Needed);
        // A short buffer must still give the size and type, so that a caller can ask first with a
        // null buffer of size 0. Other failures promise neither.
        const bool SizeKnown = Ok || (Allowed.size() == 1 && *Allowed.begin() == Code(Id::PropertyShortBuffer));
        if (SizeKnown && !NullRequired && Needed != Text.size() + 1)
            Broken(Call, "gave a required size other than the description's with its NUL");
        DWORD RegType = 0;
        std::memcpy(&RegType, Type.Data(), sizeof RegType);
        if (SizeKnown && !NullType && RegType != REG_SZ)
            Broken(Call, "gave a type other than REG_SZ");
        // This stays within the buffer: Expect has already stopped a success with a Size below the
        // text and its NUL.
        if (Ok && std::memcmp(Buffer.Data(), Text.c_str(), Text.size() + 1) != 0)
            Broken(Call, "gave a text other than the device's description");
    }

    // FLive changes only after the call has been judged, so it still tells whether the set was
    // live when the call was made. The set's entry in FSets is left in place.
    void Destroy(HDEVINFO Handle)
    {
        SetLastError(Unset);
        const BOOL Ok = SetupDiDestroyDeviceInfoList(Handle);
        const bool Live = FLive.count(Handle) != 0;
        Expect("SetupDiDestroyDeviceInfoList", Ok,
               Live ? std::set<DWORD>{} : std::set<DWORD>{Code(Id::DestroyNullHandle)});
        if (Live) {
            FLive.erase(Handle);
            FDestroyed.insert(Handle);
        }
    }

    void RemoveDevice()
    {
        // The constructor adds eight devices and none is ever erased, so size() - 1 cannot wrap.
        // The same device can be drawn again, and the removal is then simply repeated.
        ModelDevice& Device = FDevices[FIn.ConsumeIntegralInRange<std::size_t>(0, FDevices.size() - 1)];
        Device.Present = false;
        FCatalog->RemoveDevice(Device.Device.Key);
    }

    FuzzedDataProvider& FIn;
    // Not owned by the run; it is used to add and remove devices and to switch the failure on and
    // off.
    TestCatalog* FCatalog;
    std::vector<ModelDevice> FDevices;
    // Looked up only for handles found in FLive, as entries of destroyed sets remain here.
    std::map<HDEVINFO, ModelSet> FSets;
    std::set<HDEVINFO> FLive;
    std::set<HDEVINFO> FDestroyed;
    // Holds both live and destroyed handles, for spotting a reused one and for the final round of
    // repeated destruction.
    std::set<HDEVINFO> FIssued;
    std::vector<Record> FRecords;
    DWORD FFailDevices = ERROR_SUCCESS;
};

} // namespace

// Each input gets a Run of its own, so no model state carries over. In is declared first because
// Run keeps only a reference to it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    FuzzedDataProvider In(Data, Size);
    Run(In).Go();
    return 0;
}
