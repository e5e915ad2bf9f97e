// The udev catalog on this machine's real /sys and hwdb: the classes every Linux machine has are listed
// and named, and the hwdb answers the keys the catalog builds.
#include "SetupApi.h"
#include "Udev.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool UnderUmockdev()
{
    const char* Preload = std::getenv("LD_PRELOAD");
    return std::getenv("UMOCKDEV_DIR") != nullptr ||
           (Preload != nullptr && std::strstr(Preload, "umockdev") != nullptr);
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

TEST(RealHwdb, AnswersTheKeysTheCatalogBuilds)
{
    // The Linux Foundation's root hubs: names that have stood unchanged in the hwdb for many years, so that
    // a newer hwdb does not fail this test. The fixture machines carry their own hwdb names.
    const char* const Model = "ID_MODEL_FROM_DATABASE";
    EXPECT_EQ(winapi::udev::HwdbValue("usb:v1D6Bp0001", Model), "1.1 root hub");
    EXPECT_EQ(winapi::udev::HwdbValue("usb:v1D6Bp0002", Model), "2.0 root hub");
    EXPECT_EQ(winapi::udev::HwdbValue("usb:v1D6Bp0003", Model), "3.0 root hub");
    EXPECT_EQ(winapi::udev::HwdbValue("usb:v1d6bp0002", Model), "") << "the hwdb's keys are upper case";
    EXPECT_EQ(winapi::udev::HwdbValue("", Model), "");
}

} // namespace
