// The udev catalog on this machine's real /sys: the classes every Linux machine has are listed and named.
#include "SetupApi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool UnderUmockdev()
{
    const char* Preload = std::getenv("LD_PRELOAD");
    return std::getenv("UMOCKDEV_DIR") != nullptr || (Preload != nullptr && std::strstr(Preload, "umockdev") != nullptr);
}

// The descriptions of every device of a class, or the failing call's error.
DWORD List(const char* Class, std::vector<std::string>& Lines)
{
    GUID Guid;
    DWORD Count = 0;
    if (!SetupDiClassGuidsFromNameA(Class, &Guid, 1, &Count))
        return GetLastError();
    if (Count != 1)
        return ERROR_NOT_FOUND;
    HDEVINFO Set = SetupDiGetClassDevsA(&Guid, nullptr, nullptr, DIGCF_PRESENT);
    if (Set == INVALID_HANDLE_VALUE)
        return GetLastError();
    SP_DEVINFO_DATA Data;
    DWORD Error = ERROR_SUCCESS;
    for (DWORD Index = 0;; ++Index) {
        Data.cbSize = sizeof Data;
        if (!SetupDiEnumDeviceInfo(Set, Index, &Data)) {
            Error = GetLastError() == ERROR_NO_MORE_ITEMS ? ERROR_SUCCESS : GetLastError();
            break;
        }
        char Buffer[601];
        if (!SetupDiGetDeviceRegistryPropertyA(Set, &Data, SPDRP_DEVICEDESC, nullptr, reinterpret_cast<PBYTE>(Buffer),
                                               sizeof Buffer, nullptr)) {
            Error = GetLastError();
            break;
        }
        Lines.emplace_back(Buffer);
    }
    SetupDiDestroyDeviceInfoList(Set);
    return Error;
}

class RealSys : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(UnderUmockdev()) << "this test reads the real machine; run it without umockdev";
    }
};

TEST_F(RealSys, SystemAndProcessorAreListedWithNames)
{
    for (const char* Class : {"System", "Processor", "Computer"}) {
        std::vector<std::string> Lines;
        ASSERT_EQ(List(Class, Lines), static_cast<DWORD>(ERROR_SUCCESS)) << Class;
        EXPECT_FALSE(Lines.empty()) << Class;
        for (const std::string& Line : Lines)
            EXPECT_FALSE(Line.empty()) << Class;
    }
}

TEST_F(RealSys, UsbEnumeratesWithoutError)
{
    std::vector<std::string> Lines;
    EXPECT_EQ(List("USB", Lines), static_cast<DWORD>(ERROR_SUCCESS));
    for (const std::string& Line : Lines)
        EXPECT_FALSE(Line.empty());
}

}  // namespace
