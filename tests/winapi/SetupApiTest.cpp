// The setup API calls against an in-memory catalog, beyond the case table of tests/contract (which states
// each documented or Wine-observed answer once): name matching, flags, snapshots, records of other sets,
// handles nobody was given, the listing's buffer size and catalog failures.
#include "SetupApi.h"
#include "TestCatalog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using testing_catalog::SameGuid;
using testing_catalog::ScopedCatalog;

constexpr DWORD DIGCF_DEFAULT = 0x1;
constexpr DWORD DIGCF_ALLCLASSES = 0x4;
constexpr DWORD DIGCF_PROFILE = 0x8;
constexpr DWORD DIGCF_DEVICEINTERFACE = 0x10;
constexpr DWORD SPDRP_HARDWAREID = 0x1;
constexpr DWORD SPDRP_BASE_CONTAINERID = 0x24;
constexpr DWORD SPDRP_MAXIMUM_PROPERTY = 0x25;

const GUID UsbGuid = {0x36FC9E60, 0xC465, 0x11CF, {0x80, 0x56, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID DiskGuid = {0x4D36E967, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
const GUID OtherGuid = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
const GUID Poison = {0xAAAAAAAA, 0xAAAA, 0xAAAA, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}};

SP_DEVINFO_DATA Record()
{
    SP_DEVINFO_DATA Data;
    std::memset(&Data, 0, sizeof Data);
    Data.cbSize = sizeof(SP_DEVINFO_DATA);
    return Data;
}

class SetupApi : public ::testing::Test {
protected:
    void SetUp() override
    {
        Catalog->AddClass("USB", UsbGuid).AddClass("DiskDrive", DiskGuid);
        Catalog->AddDevice(UsbGuid, {"usb-1", "Root hub"});
        Catalog->AddDevice(UsbGuid, {"usb-2", "Keyboard"});
        Catalog->AddDevice(UsbGuid, {"usb-3", "Mouse"});
        Catalog->AddDevice(DiskGuid, {"disk-1", "Samsung SSD"});
    }

    HDEVINFO Open(const GUID& Guid)
    {
        HDEVINFO Set = SetupDiGetClassDevsA(&Guid, nullptr, nullptr, DIGCF_PRESENT);
        EXPECT_NE(Set, INVALID_HANDLE_VALUE);
        return Set;
    }

    // Reads the description of member Index, as the listing does.
    BOOL Read(HDEVINFO Set, DWORD Index, std::string& Text, DWORD Size = 601)
    {
        SP_DEVINFO_DATA Data = Record();
        if (!SetupDiEnumDeviceInfo(Set, Index, &Data))
            return FALSE;
        std::vector<char> Buffer(Size + 1, '#');
        if (!SetupDiGetDeviceRegistryPropertyA(Set, &Data, SPDRP_DEVICEDESC, nullptr,
                                               reinterpret_cast<PBYTE>(Buffer.data()), Size, nullptr))
            return FALSE;
        Text = Buffer.data();
        return TRUE;
    }

    ScopedCatalog Catalog;
};

TEST_F(SetupApi, ClassNamesMatchWholeAndWithoutAsciiCase)
{
    Catalog->AddClass("Dup", OtherGuid).AddClass("DUP", DiskGuid);
    struct Case {
        const char* Name;
        DWORD Count;
    };
    const Case Cases[] = {
        {"USB", 1},
        {"usb", 1},
        {"uSb", 1},
        {"diskdrive", 1},
        {"dup", 2},
        {"", 0},
        {"US", 0},
        {"USBX", 0},
        {"USB ", 0},
        {" USB", 0},
        {"Disk", 0},
        {"\xDC"
         "SB",
         0},
        {"%s%n", 0},
        {"../USB", 0},
        {"USB*", 0},
        {"D\xC4\xB0SKDR\xC4\xB0VE", 0},
    };
    for (const Case& C : Cases) {
        GUID List[3] = {Poison, Poison, Poison};
        DWORD Count = 255;
        SetLastError(0xDEAD);
        ASSERT_TRUE(SetupDiClassGuidsFromNameA(C.Name, List, 3, &Count)) << C.Name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << C.Name;
        EXPECT_EQ(Count, C.Count) << C.Name;
        EXPECT_TRUE(SameGuid(List[C.Count], Poison)) << "nothing written past the count for " << C.Name;
    }
    GUID Found = Poison;
    DWORD Count = 0;
    ASSERT_TRUE(SetupDiClassGuidsFromNameA("usb", &Found, 1, &Count));
    EXPECT_TRUE(SameGuid(Found, UsbGuid));
}

TEST_F(SetupApi, ClassLookupWritesAtMostTheListAndFailsWhenMoreAreThere)
{
    Catalog->AddClass("Dup", OtherGuid).AddClass("DUP", DiskGuid);
    GUID List[2] = {Poison, Poison};
    DWORD Count = 255;
    EXPECT_FALSE(SetupDiClassGuidsFromNameA("Dup", List, 1, &Count));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(Count, 2u);
    EXPECT_TRUE(SameGuid(List[0], OtherGuid)) << "the first ones are written";
    EXPECT_TRUE(SameGuid(List[1], Poison)) << "but not past the list";
}

TEST_F(SetupApi, ClassLookupPassesCatalogFailuresAndWritesNothing)
{
    GUID List = Poison;
    DWORD Count = 255;
    Catalog->FailClasses(ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_FALSE(SetupDiClassGuidsFromNameA("USB", &List, 1, &Count));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(Count, 255u) << "a failed lookup writes no count";
    EXPECT_TRUE(SameGuid(List, Poison)) << "and no GUID";
}

TEST_F(SetupApi, ClassDevsTakesOnlyPresentDevicesOfOneClass)
{
    struct Case {
        DWORD Flags;
        DWORD Error; // ERROR_SUCCESS: a set is made
    };
    const Case Cases[] = {
        {DIGCF_PRESENT, ERROR_SUCCESS},
        {0, ERROR_SUCCESS}, // every device of the class: here the present ones are all there are
        {DIGCF_DEFAULT, ERROR_INVALID_FLAGS},
        {DIGCF_ALLCLASSES, ERROR_INVALID_FLAGS},
        {DIGCF_PRESENT | DIGCF_ALLCLASSES, ERROR_INVALID_FLAGS},
        {DIGCF_PROFILE, ERROR_INVALID_FLAGS},
        {DIGCF_DEVICEINTERFACE | DIGCF_PRESENT, ERROR_INVALID_FLAGS},
        {0x20, ERROR_INVALID_FLAGS},
        {0x80000002u, ERROR_INVALID_FLAGS},
    };
    for (const Case& C : Cases) {
        SetLastError(0xDEAD);
        HDEVINFO Set = SetupDiGetClassDevsA(&UsbGuid, nullptr, nullptr, C.Flags);
        EXPECT_EQ(GetLastError(), C.Error) << std::hex << C.Flags;
        if (C.Error == ERROR_SUCCESS) {
            ASSERT_NE(Set, INVALID_HANDLE_VALUE);
            std::string Text;
            EXPECT_TRUE(Read(Set, 2, Text));
            EXPECT_EQ(Text, "Mouse");
            EXPECT_TRUE(SetupDiDestroyDeviceInfoList(Set));
        } else {
            EXPECT_EQ(Set, INVALID_HANDLE_VALUE) << std::hex << C.Flags;
        }
    }

    EXPECT_EQ(SetupDiGetClassDevsA(&UsbGuid, "PCI", nullptr, DIGCF_PRESENT), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    Catalog->FailPresentDevices(ERROR_NOT_FOUND);
    EXPECT_EQ(SetupDiGetClassDevsA(&UsbGuid, nullptr, nullptr, DIGCF_PRESENT), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_FOUND));
}

TEST_F(SetupApi, EnumerationWalksTheSnapshotInOrderAndEndsWithNoMoreItems)
{
    HDEVINFO Set = Open(UsbGuid);
    const char* Expected[] = {"Root hub", "Keyboard", "Mouse"};
    for (DWORD Index = 0; Index < 3; ++Index) {
        SP_DEVINFO_DATA Data = Record();
        Data.ClassGuid = Poison;
        SetLastError(0xDEAD);
        ASSERT_TRUE(SetupDiEnumDeviceInfo(Set, Index, &Data));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_TRUE(SameGuid(Data.ClassGuid, UsbGuid));
        EXPECT_NE(Data.DevInst, 0u);
        std::string Text;
        ASSERT_TRUE(Read(Set, Index, Text));
        EXPECT_EQ(Text, Expected[Index]);
    }
    for (DWORD Index : {3u, 4u, 0xFFFFFFFFu}) {
        SP_DEVINFO_DATA Data = Record();
        EXPECT_FALSE(SetupDiEnumDeviceInfo(Set, Index, &Data));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS)) << Index;
    }
    EXPECT_TRUE(SetupDiDestroyDeviceInfoList(Set));
}

TEST_F(SetupApi, EnumerationChecksTheRecord)
{
    HDEVINFO Set = Open(UsbGuid);
    for (DWORD Size : {0u, 1u, 28u, 32u, static_cast<DWORD>(sizeof(SP_DEVINFO_DATA) - 1),
                       static_cast<DWORD>(sizeof(SP_DEVINFO_DATA) + 1), 0xFFFFFFFFu}) {
        if (Size == sizeof(SP_DEVINFO_DATA))
            continue;
        SP_DEVINFO_DATA Data = Record();
        Data.cbSize = Size;
        EXPECT_FALSE(SetupDiEnumDeviceInfo(Set, 0, &Data)) << Size;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_USER_BUFFER)) << Size;
        EXPECT_EQ(Data.Reserved, 0u) << "record left alone for size " << Size;
    }
    SetupDiDestroyDeviceInfoList(Set);
}

TEST_F(SetupApi, BogusAndDestroyedHandlesAreInvalidEverywhere)
{
    HDEVINFO Destroyed = Open(UsbGuid);
    SP_DEVINFO_DATA Member = Record();
    ASSERT_TRUE(SetupDiEnumDeviceInfo(Destroyed, 0, &Member));
    ASSERT_TRUE(SetupDiDestroyDeviceInfoList(Destroyed));

    int Local = 0;
    const HDEVINFO Handles[] = {INVALID_HANDLE_VALUE, nullptr, reinterpret_cast<HDEVINFO>(0x1234), &Local, Destroyed};
    for (HDEVINFO Handle : Handles) {
        SP_DEVINFO_DATA Data = Record();
        EXPECT_FALSE(SetupDiEnumDeviceInfo(Handle, 0, &Data));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        char Buffer[64];
        EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyA(Handle, &Member, SPDRP_DEVICEDESC, nullptr,
                                                       reinterpret_cast<PBYTE>(Buffer), sizeof Buffer, nullptr));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_FALSE(SetupDiDestroyDeviceInfoList(Handle));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
}

TEST_F(SetupApi, HandlesAreNotReusedSoon)
{
    HDEVINFO First = Open(UsbGuid);
    ASSERT_TRUE(SetupDiDestroyDeviceInfoList(First));
    std::set<HDEVINFO> Seen{First};
    std::vector<HDEVINFO> Open_;
    for (int I = 0; I < 200; ++I) {
        HDEVINFO Set = Open(UsbGuid);
        EXPECT_TRUE(Seen.insert(Set).second) << "handle given out twice";
        if (I % 2 == 0)
            SetupDiDestroyDeviceInfoList(Set);
        else
            Open_.push_back(Set);
    }
    for (HDEVINFO Set : Open_)
        EXPECT_TRUE(SetupDiDestroyDeviceInfoList(Set));
}

TEST_F(SetupApi, PropertyReadChecksRecordAndProperty)
{
    HDEVINFO Set = Open(UsbGuid);
    HDEVINFO Other = Open(UsbGuid);
    SP_DEVINFO_DATA Member = Record();
    ASSERT_TRUE(SetupDiEnumDeviceInfo(Set, 1, &Member));
    SP_DEVINFO_DATA Foreign = Record();
    ASSERT_TRUE(SetupDiEnumDeviceInfo(Other, 1, &Foreign));

    struct Case {
        const char* What;
        SP_DEVINFO_DATA* Data;
        DWORD Property;
        DWORD Error;
    };
    SP_DEVINFO_DATA WrongSize = Member;
    WrongSize.cbSize = static_cast<DWORD>(sizeof(SP_DEVINFO_DATA) + 4);
    SP_DEVINFO_DATA Forged = Member;
    Forged.Reserved += 7;
    SP_DEVINFO_DATA Zeroed = Record();
    const Case Cases[] = {
        {"wrong size", &WrongSize, SPDRP_DEVICEDESC, ERROR_INVALID_PARAMETER},
        {"record of another set", &Foreign, SPDRP_DEVICEDESC, ERROR_INVALID_PARAMETER},
        {"forged record", &Forged, SPDRP_DEVICEDESC, ERROR_INVALID_PARAMETER},
        {"record never filled", &Zeroed, SPDRP_DEVICEDESC, ERROR_INVALID_PARAMETER},
        {"hardware id", &Member, SPDRP_HARDWAREID, ERROR_INVALID_DATA},
        {"last property", &Member, SPDRP_BASE_CONTAINERID, ERROR_INVALID_DATA},
        {"past the last property", &Member, SPDRP_MAXIMUM_PROPERTY, ERROR_INVALID_REG_PROPERTY},
        {"nonsense property", &Member, 0xFFFFFFFFu, ERROR_INVALID_REG_PROPERTY},
    };
    for (const Case& C : Cases) {
        char Buffer[64];
        std::memset(Buffer, '#', sizeof Buffer);
        DWORD Type = 0xDEAD;
        DWORD Required = 0xDEAD;
        EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyA(Set, C.Data, C.Property, &Type, reinterpret_cast<PBYTE>(Buffer),
                                                       sizeof Buffer, &Required))
            << C.What;
        EXPECT_EQ(GetLastError(), C.Error) << C.What;
        EXPECT_EQ(Buffer[0], '#') << C.What;
        EXPECT_EQ(Required, 0xDEADu) << C.What;
    }
    // The record of the other set reads fine through its own set.
    char Buffer[64];
    EXPECT_TRUE(SetupDiGetDeviceRegistryPropertyA(Other, &Foreign, SPDRP_DEVICEDESC, nullptr,
                                                  reinterpret_cast<PBYTE>(Buffer), sizeof Buffer, nullptr));
    EXPECT_STREQ(Buffer, "Keyboard");
    SetupDiDestroyDeviceInfoList(Set);
    SetupDiDestroyDeviceInfoList(Other);
}

TEST_F(SetupApi, PropertyReadNeedsRoomForTheNulAndWritesNothingWhenShort)
{
    const std::string Text = "Keyboard";
    const DWORD Needed = static_cast<DWORD>(Text.size() + 1);
    HDEVINFO Set = Open(UsbGuid);
    SP_DEVINFO_DATA Data = Record();
    ASSERT_TRUE(SetupDiEnumDeviceInfo(Set, 1, &Data));

    for (DWORD Size : {0u, 1u, Needed - 1, Needed, Needed + 10}) {
        std::vector<char> Buffer(Needed + 16, '#');
        DWORD Type = 0xDEAD;
        DWORD Required = 0xDEAD;
        SetLastError(0xDEAD);
        const BOOL Ok = SetupDiGetDeviceRegistryPropertyA(Set, &Data, SPDRP_DEVICEDESC, &Type,
                                                          reinterpret_cast<PBYTE>(Buffer.data()), Size, &Required);
        EXPECT_EQ(Required, Needed) << Size;
        EXPECT_EQ(Type, static_cast<DWORD>(REG_SZ)) << Size;
        if (Size >= Needed) {
            EXPECT_TRUE(Ok) << Size;
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
            EXPECT_STREQ(Buffer.data(), Text.c_str());
            for (std::size_t I = Needed; I < Buffer.size(); ++I)
                ASSERT_EQ(Buffer[I], '#') << "past the text at " << I;
        } else {
            EXPECT_FALSE(Ok) << Size;
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER)) << Size;
            for (std::size_t I = 0; I < Buffer.size(); ++I)
                ASSERT_EQ(Buffer[I], '#') << "short buffer of " << Size << " written at " << I;
        }
    }

    DWORD Required = 0;
    EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyA(Set, &Data, SPDRP_DEVICEDESC, nullptr, nullptr, 0, &Required));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER)) << "asking for the size";
    EXPECT_EQ(Required, Needed);
    SetupDiDestroyDeviceInfoList(Set);
}

TEST_F(SetupApi, SixHundredBytesFitTheListingsBufferAndSixHundredOneDoNot)
{
    Catalog->AddDevice(OtherGuid, {"long-600", std::string(600, 'x')});
    Catalog->AddDevice(OtherGuid, {"long-601", std::string(601, 'y')});
    HDEVINFO Set = Open(OtherGuid);
    SP_DEVINFO_DATA Data = Record();
    char Buffer[601 + 8];
    DWORD Required = 0;

    ASSERT_TRUE(SetupDiEnumDeviceInfo(Set, 0, &Data));
    std::memset(Buffer, '#', sizeof Buffer);
    EXPECT_TRUE(SetupDiGetDeviceRegistryPropertyA(Set, &Data, SPDRP_DEVICEDESC, nullptr,
                                                  reinterpret_cast<PBYTE>(Buffer), 601, &Required));
    EXPECT_EQ(Required, 601u);
    EXPECT_EQ(std::string(Buffer), std::string(600, 'x'));
    EXPECT_EQ(Buffer[601], '#');

    ASSERT_TRUE(SetupDiEnumDeviceInfo(Set, 1, &Data));
    std::memset(Buffer, '#', sizeof Buffer);
    EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyA(Set, &Data, SPDRP_DEVICEDESC, nullptr,
                                                   reinterpret_cast<PBYTE>(Buffer), 601, &Required));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(Required, 602u);
    for (char C : Buffer)
        ASSERT_EQ(C, '#');
    SetupDiDestroyDeviceInfoList(Set);
}

TEST_F(SetupApi, SetIsASnapshotAndDescriptionsAreReadWhenAsked)
{
    HDEVINFO Set = Open(UsbGuid);
    Catalog->AddDevice(UsbGuid, {"usb-4", "Plugged in later"});
    Catalog->RemoveDevice("usb-2");

    SP_DEVINFO_DATA Data = Record();
    EXPECT_FALSE(SetupDiEnumDeviceInfo(Set, 3, &Data)) << "a device added after the set is not in it";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
    EXPECT_EQ(Catalog->DescriptionReads(), 0) << "enumeration reads no description";

    std::string Text;
    EXPECT_TRUE(Read(Set, 0, Text));
    EXPECT_EQ(Text, "Root hub");
    EXPECT_FALSE(Read(Set, 1, Text)) << "removed since the set was made";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_SUCH_DEVINST));
    EXPECT_TRUE(Read(Set, 2, Text));
    EXPECT_EQ(Text, "Mouse");
    SetupDiDestroyDeviceInfoList(Set);

    Catalog->AddDevice(DiskGuid, {"disk-2", "", ERROR_NOT_ENOUGH_MEMORY});
    HDEVINFO Disks = Open(DiskGuid);
    EXPECT_FALSE(Read(Disks, 1, Text));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY)) << "the catalog's failure is passed on";
    SetupDiDestroyDeviceInfoList(Disks);
}

// A set holds its members' keys one after another: each must reach the catalog whole, whatever bytes it
// holds, or a read would describe its neighbour.
TEST_F(SetupApi, EachMemberIsReadByItsOwnKey)
{
    const GUID PortsGuid = {0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
    Catalog->AddClass("Ports", PortsGuid);
    const std::vector<std::string> Keys = {"", "a", std::string("x\0y", 3), "", std::string(300, 'k'), "x"};
    for (std::size_t I = 0; I < Keys.size(); ++I)
        Catalog->AddDevice(PortsGuid, {Keys[I], "Port " + std::to_string(I)});
    HDEVINFO Set = Open(PortsGuid);
    for (std::size_t I = 0; I < Keys.size(); ++I) {
        std::string Text;
        EXPECT_TRUE(Read(Set, static_cast<DWORD>(I), Text)) << I;
        // Two empty keys are one to the catalog: the second reads as the first.
        EXPECT_EQ(Text, "Port " + std::to_string(I == 3 ? 0 : I)) << I;
    }
    SetupDiDestroyDeviceInfoList(Set);
}

} // namespace
