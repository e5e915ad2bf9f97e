// The setup API calls for Linux: device information sets held in a registry of handles, over the device catalog.
#include "SetupApi.h"

#include "DeviceCatalog.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

// SPDRP_DEVICEDESC is the one property a device has here. The others below this bound are real properties
// on Windows, which answers ERROR_INVALID_DATA for a property a device does not have; from the bound up
// the property itself is invalid.
constexpr DWORD SPDRP_MAXIMUM_PROPERTY = 0x00000025;

// A snapshot of the devices of one class, taken when the set was made.
struct DeviceSet {
    GUID ClassGuid;
    std::vector<std::string> Devices;
    std::uint32_t Serial;
    std::string Description; // the last one read: the next reuses its room
};

// SP_DEVINFO_DATA::Reserved names a member: the set's serial in the upper half, index + 1 in the lower,
// so that a record from another set, or one the caller made up, is recognised as not ours.
constexpr unsigned MemberBits = sizeof(ULONG_PTR) * 4;
constexpr ULONG_PTR MemberMask = (ULONG_PTR{1} << MemberBits) - 1;

ULONG_PTR MemberToken(const DeviceSet& Set, DWORD Index)
{
    return (static_cast<ULONG_PTR>(Set.Serial) << MemberBits) | ((static_cast<ULONG_PTR>(Index) + 1) & MemberMask);
}

bool MemberIndex(const DeviceSet& Set, ULONG_PTR Token, std::size_t& Index)
{
    const ULONG_PTR Serial = Token >> MemberBits;
    const ULONG_PTR Ordinal = Token & MemberMask;
    if (Serial != (static_cast<ULONG_PTR>(Set.Serial) & MemberMask) || Ordinal == 0 || Ordinal > Set.Devices.size())
        return false;
    Index = static_cast<std::size_t>(Ordinal - 1);
    return true;
}

// The sets handed out and not yet destroyed, by handle. Handles are numbers looked up here, never
// pointers: a stale or invented handle is simply not found. Values only grow, so a destroyed handle is
// not handed out again.
class SetRegistry {
public:
    HDEVINFO Add(DeviceSet Set)
    {
        FNext += HandleStep;
        Set.Serial = static_cast<std::uint32_t>(FNext / HandleStep);
        FSets.emplace(FNext, std::move(Set));
        return reinterpret_cast<HDEVINFO>(FNext);
    }

    // nullptr when the handle is none of ours.
    DeviceSet* Find(HDEVINFO Handle)
    {
        const auto Found = FSets.find(reinterpret_cast<std::uintptr_t>(Handle));
        return Found == FSets.end() ? nullptr : &Found->second;
    }

    bool Remove(HDEVINFO Handle) { return FSets.erase(reinterpret_cast<std::uintptr_t>(Handle)) != 0; }

private:
    static constexpr std::uintptr_t HandleStep = 0x10;
    std::map<std::uintptr_t, DeviceSet> FSets;
    std::uintptr_t FNext = 0x51D0000;
};

// Made at the first call, whenever that comes (a program's own start-up may call in before this file's
// statics are made).
SetRegistry& Registry()
{
    static SetRegistry Instance;
    return Instance;
}

BOOL Fail(DWORD Error)
{
    SetLastError(Error);
    return FALSE;
}

BOOL Succeed()
{
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// What the enumeration and the property read check first, in this order: the set's handle, then the record.
// The enumeration fills the record, so a wrong size there is a buffer it cannot use
// (ERROR_INVALID_USER_BUFFER); the property read only reads it, so there it is a bad parameter.
DWORD CheckSetAndRecord(HDEVINFO Handle, const SP_DEVINFO_DATA* Record, DWORD WrongSize, DeviceSet*& Set)
{
    Set = Registry().Find(Handle);
    if (Set == nullptr)
        return ERROR_INVALID_HANDLE;
    if (Record == nullptr)
        return ERROR_INVALID_PARAMETER;
    if (Record->cbSize != sizeof(SP_DEVINFO_DATA))
        return WrongSize;
    return ERROR_SUCCESS;
}

// ASCII only: a class name is compared as the table spells it, never through the locale.
bool SameClassName(const char* Typed, const std::string& Known)
{
    std::size_t I = 0;
    for (; Typed[I] != '\0'; ++I) {
        if (I == Known.size())
            return false;
        auto Lower = [](unsigned char C) {
            return C >= 'A' && C <= 'Z' ? static_cast<unsigned char>(C - 'A' + 'a') : C;
        };
        if (Lower(static_cast<unsigned char>(Typed[I])) != Lower(static_cast<unsigned char>(Known[I])))
            return false;
    }
    return I == Known.size();
}

// The calls are C entry points: nothing may escape them, a failed allocation least of all.
template <class Result, class Body> Result Guarded(Result OnFailure, Body&& Run)
{
    try {
        return Run();
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    } catch (...) {
        SetLastError(ERROR_INVALID_DATA);
    }
    return OnFailure;
}

} // namespace

extern "C" {

BOOL WINAPI SetupDiClassGuidsFromNameA(PCSTR ClassName, LPGUID ClassGuidList, DWORD ClassGuidListSize,
                                       PDWORD RequiredSize)
{
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (ClassName == nullptr || (ClassGuidListSize > 0 && ClassGuidList == nullptr))
            return Fail(ERROR_INVALID_PARAMETER);

        std::vector<winapi::SetupClassName> Classes;
        const DWORD Error = winapi::CurrentCatalog().Classes(Classes);
        if (Error != ERROR_SUCCESS)
            return Fail(Error);

        DWORD Count = 0;
        for (const winapi::SetupClassName& Class : Classes) {
            if (!SameClassName(ClassName, Class.Name))
                continue;
            if (Count < ClassGuidListSize)
                ClassGuidList[Count] = Class.Guid;
            ++Count;
        }
        // RequiredSize is optional (the SDK marks it so); without it the caller only learns success or not.
        if (RequiredSize != nullptr)
            *RequiredSize = Count;
        if (Count > ClassGuidListSize)
            return Fail(ERROR_INSUFFICIENT_BUFFER);
        return Succeed();
    });
}

HDEVINFO WINAPI SetupDiGetClassDevsA(const GUID* ClassGuid, PCSTR Enumerator, HWND /*hwndParent*/, DWORD Flags)
{
    return Guarded<HDEVINFO>(INVALID_HANDLE_VALUE, [&]() -> HDEVINFO {
        // DIGCF_PRESENT is the one flag carried out: DEFAULT, ALLCLASSES, PROFILE and DEVICEINTERFACE (and
        // undefined bits) are refused. Only devices present now are known here, so no flags at all (every
        // device of the class, present or not) gives the same set as DIGCF_PRESENT.
        if ((Flags & ~DWORD{DIGCF_PRESENT}) != 0) {
            SetLastError(ERROR_INVALID_FLAGS);
            return INVALID_HANDLE_VALUE;
        }
        // An enumerator would narrow the set to one bus; it is not carried out, so it is refused.
        if (ClassGuid == nullptr || Enumerator != nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }

        DeviceSet Set;
        Set.ClassGuid = *ClassGuid;
        const DWORD Error = winapi::CurrentCatalog().PresentDevices(*ClassGuid, Set.Devices);
        if (Error != ERROR_SUCCESS) {
            SetLastError(Error);
            return INVALID_HANDLE_VALUE;
        }
        // The member tokens hold index + 1 in half a word.
        if (Set.Devices.size() >= MemberMask) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return INVALID_HANDLE_VALUE;
        }
        HDEVINFO Handle = Registry().Add(std::move(Set));
        SetLastError(ERROR_SUCCESS);
        return Handle;
    });
}

BOOL WINAPI SetupDiEnumDeviceInfo(HDEVINFO DeviceInfoSet, DWORD MemberIndex, PSP_DEVINFO_DATA DeviceInfoData)
{
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        DeviceSet* Set = nullptr;
        if (const DWORD Error = CheckSetAndRecord(DeviceInfoSet, DeviceInfoData, ERROR_INVALID_USER_BUFFER, Set);
            Error != ERROR_SUCCESS)
            return Fail(Error);
        if (MemberIndex >= Set->Devices.size())
            return Fail(ERROR_NO_MORE_ITEMS);
        DeviceInfoData->ClassGuid = Set->ClassGuid;
        DeviceInfoData->DevInst = MemberIndex + 1;
        DeviceInfoData->Reserved = MemberToken(*Set, MemberIndex);
        return Succeed();
    });
}

BOOL WINAPI SetupDiGetDeviceRegistryPropertyA(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData, DWORD Property,
                                              PDWORD PropertyRegDataType, PBYTE PropertyBuffer,
                                              DWORD PropertyBufferSize, PDWORD RequiredSize)
{
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        DeviceSet* Set = nullptr;
        if (const DWORD Error = CheckSetAndRecord(DeviceInfoSet, DeviceInfoData, ERROR_INVALID_PARAMETER, Set);
            Error != ERROR_SUCCESS)
            return Fail(Error);
        // The catalog is ours and never calls back in here, so the set stays in place for the call.
        std::size_t Index = 0;
        if (!MemberIndex(*Set, DeviceInfoData->Reserved, Index))
            return Fail(ERROR_INVALID_PARAMETER);
        // A buffer is optional only together with a size of 0 (asking for the size). Wine answers
        // ERROR_INVALID_DATA here, before it looks at the property at all; the documentation names no code.
        if (PropertyBuffer == nullptr && PropertyBufferSize != 0)
            return Fail(ERROR_INVALID_DATA);
        if (Property != SPDRP_DEVICEDESC)
            return Fail(Property < SPDRP_MAXIMUM_PROPERTY ? ERROR_INVALID_DATA : ERROR_INVALID_REG_PROPERTY);

        std::string& Text = Set->Description;
        Text.clear();
        const DWORD Error = winapi::CurrentCatalog().Description(Set->ClassGuid, Set->Devices[Index], Text);
        if (Error != ERROR_SUCCESS)
            return Fail(Error);
        if (Text.size() >= 0xFFFFFFFFu)
            return Fail(ERROR_INVALID_DATA);

        const DWORD Needed = static_cast<DWORD>(Text.size() + 1);
        if (PropertyRegDataType != nullptr)
            *PropertyRegDataType = REG_SZ;
        if (RequiredSize != nullptr)
            *RequiredSize = Needed;
        if (PropertyBufferSize < Needed)
            return Fail(ERROR_INSUFFICIENT_BUFFER);
        std::memcpy(PropertyBuffer, Text.c_str(), Needed);
        return Succeed();
    });
}

BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet)
{
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (!Registry().Remove(DeviceInfoSet))
            return Fail(ERROR_INVALID_HANDLE);
        return Succeed();
    });
}

} // extern "C"
