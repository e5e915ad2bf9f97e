// Helpers of the Windows tests: the Wine they must run under, Form1's runs, the setup API's own answers.
#include "WineEnvironment.h"

#include <cstdio>
#include <cstring>

std::string WrongEnvironment()
{
    // The setup API answers from the machine it runs on: these tests expect Wine's, in the prefix
    // CTest made for them, never a developer's own Windows or Wine setup.
    HMODULE Ntdll = GetModuleHandleA("ntdll.dll");
    if (Ntdll == nullptr || GetProcAddress(Ntdll, "wine_get_version") == nullptr)
        return "not running under Wine";
    char Prefix[MAX_PATH] = {};
    const DWORD Length = GetEnvironmentVariableA("WINEPREFIX", Prefix, sizeof Prefix);
    if (Length == 0 || Length >= sizeof Prefix)
        return "WINEPREFIX is not set: run the tests through ctest";
    if (std::strstr(Prefix, "tests/windows/wineprefix") == nullptr)
        return std::string("WINEPREFIX ") + Prefix + " is not the tests' private prefix";
    return std::string();
}

std::string SystemText(DWORD Code)
{
    char Buffer[1024] = {};
    const DWORD Length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, Code, 0,
                                        Buffer, sizeof Buffer, nullptr);
    return std::string(Buffer, Length);
}

std::vector<std::string> Lines(const TStrings& Items)
{
    std::vector<std::string> Result;
    for (int I = 0; I < Items.Count(); ++I)
        Result.push_back(Items.Strings(I));
    return Result;
}

std::vector<std::string> RunForm(const std::string& ClassName)
{
    Form1->Edit1->SetText(ClassName);
    Form1->Button1->Click();
    return Lines(*Form1->ListBox1->Items);
}

namespace {

std::string GuidLine(const GUID& Guid)
{
    char Text[64];
    int Length = std::snprintf(Text, sizeof Text, "%08lX-%04X-%04X", static_cast<unsigned long>(Guid.Data1),
                               Guid.Data2, Guid.Data3);
    for (int I = 0; I < 8; ++I)
        Length += std::snprintf(Text + Length, sizeof Text - Length, "-%02X", Guid.Data4[I]);
    return Text;
}

std::string ErrorLine(const char* Name, DWORD Code)
{
    const std::string Text = SystemText(Code);
    if (!Text.empty())
        return std::string(Name) + ":" + Text;
    char Fallback[32];
    std::snprintf(Fallback, sizeof Fallback, "Error 0x%08lX", static_cast<unsigned long>(Code));
    return std::string(Name) + ":" + Fallback;
}

}  // namespace

std::vector<std::string> ExpectedRun(const std::string& ClassName)
{
    std::vector<std::string> Expected;
    GUID Guid{};
    DWORD Count = 0;
    if (!SetupDiClassGuidsFromNameA(ClassName.c_str(), &Guid, 1, &Count))
        Expected.push_back(ErrorLine("SetupDiClassGuidsFromName", GetLastError()));
    if (Count == 0) {
        Expected.push_back("!!!No such class Setup GUID");
        return Expected;
    }
    Expected.push_back(GuidLine(Guid));

    HDEVINFO Set = SetupDiGetClassDevsA(&Guid, nullptr, nullptr, DIGCF_PRESENT);
    if (Set == INVALID_HANDLE_VALUE) {
        Expected.push_back(ErrorLine("SetupDiGetClassDevs", GetLastError()));
        return Expected;
    }
    for (DWORD Index = 0;; ++Index) {
        SP_DEVINFO_DATA Device{};
        Device.cbSize = sizeof Device;
        if (!SetupDiEnumDeviceInfo(Set, Index, &Device)) {
            Expected.push_back(ErrorLine("SetupDiEnumDeviceInfo", GetLastError()));
            break;
        }
        char Description[601] = {};
        DWORD Type = 0;
        DWORD Needed = 0;
        if (!SetupDiGetDeviceRegistryPropertyA(Set, &Device, SPDRP_DEVICEDESC, &Type,
                                               reinterpret_cast<PBYTE>(Description), sizeof Description, &Needed)) {
            Expected.push_back(ErrorLine("SetupDiGetDeviceRegistryProperty", GetLastError()));
            break;
        }
        Expected.push_back(std::string(Description, strnlen(Description, sizeof Description)));
    }
    SetupDiDestroyDeviceInfoList(Set);
    return Expected;
}
