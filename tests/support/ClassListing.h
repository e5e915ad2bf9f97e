// A class listed through the setup API as the click lists it, without the window: the class looked
// up by name, its present devices enumerated, each one's description read. For the tests, the bench
// and the tools that list a class.
#pragma once

#include <SetupApi.h>

#include <cstring>
#include <string>
#include <vector>

struct TClassListing {
    std::vector<std::string> Lines; // one description per device, in the enumeration's order
    // The call that failed and its last error; nullptr when the enumeration ended as it should.
    const char* FailedCall = nullptr;
    DWORD Error = ERROR_SUCCESS;

    bool Ok() const { return FailedCall == nullptr; }
};

// Lists into Result, whose lines' storage is kept from its last use: a caller that lists again and
// again grows it once. BufferSize: the description buffer's bytes (the click's 601 unless a test wants
// more room).
inline void ListClass(const char* Name, TClassListing& Result, DWORD BufferSize = 601)
{
    Result.Lines.clear();
    Result.FailedCall = nullptr;
    Result.Error = ERROR_SUCCESS;
    const auto Fail = [&Result](const char* Call) {
        Result.FailedCall = Call;
        Result.Error = GetLastError();
    };
    GUID Guid{};
    DWORD Count = 0;
    if (!SetupDiClassGuidsFromNameA(Name, &Guid, 1, &Count)) {
        Fail("SetupDiClassGuidsFromName");
        return;
    }
    if (Count != 1) {
        Result.FailedCall = "SetupDiClassGuidsFromName";
        Result.Error = ERROR_NOT_FOUND; // no class of that name
        return;
    }
    HDEVINFO Set = SetupDiGetClassDevsA(&Guid, nullptr, nullptr, DIGCF_PRESENT);
    if (Set == INVALID_HANDLE_VALUE) {
        Fail("SetupDiGetClassDevs");
        return;
    }
    std::vector<char> Buffer(BufferSize);
    SP_DEVINFO_DATA Data;
    for (DWORD Index = 0;; ++Index) {
        Data.cbSize = sizeof Data;
        if (!SetupDiEnumDeviceInfo(Set, Index, &Data)) {
            if (GetLastError() != ERROR_NO_MORE_ITEMS)
                Fail("SetupDiEnumDeviceInfo");
            break;
        }
        if (!SetupDiGetDeviceRegistryPropertyA(Set, &Data, SPDRP_DEVICEDESC, nullptr,
                                               reinterpret_cast<PBYTE>(Buffer.data()), BufferSize, nullptr)) {
            Fail("SetupDiGetDeviceRegistryProperty");
            break;
        }
        Result.Lines.emplace_back(Buffer.data(), strnlen(Buffer.data(), Buffer.size()));
    }
    SetupDiDestroyDeviceInfoList(Set);
}

inline TClassListing ListClass(const char* Name, DWORD BufferSize = 601)
{
    TClassListing Result;
    ListClass(Name, Result, BufferSize);
    return Result;
}
