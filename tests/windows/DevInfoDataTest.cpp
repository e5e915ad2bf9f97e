// The device record the listing hands to the setup API: its size on this build's platform, the size the
// click passes as cbSize, and the setup API's refusal of any other.
#include <gtest/gtest.h>

#include <cstddef>

#include "WineEnvironment.h"

namespace {

constexpr DWORD ErrorInvalidUserBuffer = 1784;

// 28 bytes on 32-bit Windows (the platform the listing was designed for), 32 on 64-bit: Reserved is a
// ULONG_PTR, and the record is aligned to it.
constexpr size_t PlatformSize = sizeof(void*) == 4 ? 28 : 32;

TEST(DevInfoData, HasThePlatformsLayout)
{
    EXPECT_EQ(sizeof(SP_DEVINFO_DATA), PlatformSize);
    EXPECT_EQ(offsetof(SP_DEVINFO_DATA, cbSize), 0u);
    EXPECT_EQ(offsetof(SP_DEVINFO_DATA, ClassGuid), 4u);
    EXPECT_EQ(offsetof(SP_DEVINFO_DATA, DevInst), 20u);
    EXPECT_EQ(offsetof(SP_DEVINFO_DATA, Reserved), 24u);
    EXPECT_EQ(sizeof(SP_DEVINFO_DATA::Reserved), sizeof(void*));
}

// The click's record after a run of Display: cbSize as the click set it, and the class of the last
// device the setup API wrote into it.
TEST(DevInfoData, TheClickPassesThePlatformSizeAsCbSize)
{
    DevInfoData = SP_DEVINFO_DATA{};
    const std::vector<std::string> Shown = RunForm("Display");
    ASSERT_GE(Shown.size(), 3u) << "Wine's Display class should hold at least one adapter";
    EXPECT_EQ(DevInfoData.cbSize, PlatformSize);
    EXPECT_EQ(DevInfoData.ClassGuid, ClassGuid) << "the setup API filled the record the click passed";
}

// The setup API takes the record only with its own size in cbSize: a size from the other platform, or
// any other, is an invalid user buffer. So the listing runs only because the click passes the right one.
TEST(DevInfoData, TheSetupApiTakesOnlyItsOwnSize)
{
    GUID Display{};
    DWORD Count = 0;
    ASSERT_TRUE(SetupDiClassGuidsFromNameA("Display", &Display, 1, &Count));
    HDEVINFO Set = SetupDiGetClassDevsA(&Display, nullptr, nullptr, DIGCF_PRESENT);
    ASSERT_NE(Set, INVALID_HANDLE_VALUE);
    const struct {
        DWORD CbSize;
        bool Taken;
    } Cases[] = {
        {static_cast<DWORD>(PlatformSize), true},
        {PlatformSize == 28 ? 32u : 28u, false}, // the other platform's record
        {0, false},
        {static_cast<DWORD>(PlatformSize - 4), false},
        {static_cast<DWORD>(PlatformSize + 4), false},
    };
    for (const auto& Case : Cases) {
        // Room for the largest size tried, so that a refusal is never an overrun.
        struct {
            SP_DEVINFO_DATA Record;
            char Spare[8];
        } Buffer{};
        Buffer.Record.cbSize = Case.CbSize;
        SetLastError(0);
        const BOOL Taken = SetupDiEnumDeviceInfo(Set, 0, &Buffer.Record);
        EXPECT_EQ(Taken != FALSE, Case.Taken) << "cbSize " << Case.CbSize;
        if (Case.Taken)
            EXPECT_EQ(Buffer.Record.ClassGuid, Display) << "cbSize " << Case.CbSize;
        else
            EXPECT_EQ(GetLastError(), ErrorInvalidUserBuffer) << "cbSize " << Case.CbSize;
    }
    SetupDiDestroyDeviceInfoList(Set);
}

} // namespace
