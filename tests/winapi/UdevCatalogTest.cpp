// The udev catalog against a made-up laptop under umockdev: what each class lists and how it is named.
#include "MockLaptop.h"
#include "SetupApi.h"
#include "UdevCatalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Lists device classes through the setup API calls, answered by a catalog that reads a umockdev
// laptop, and compares the descriptions with fixed expectations. The fixture builds a fresh laptop
// for each test and installs a catalog over it, so the helpers that look up a class and walk its
// devices give meaningful results only between its set-up and tear-down. Some tests then add or
// remove devices on that laptop to see what an open set, or a new one, makes of the change.
struct Listing {
    std::vector<std::string> Lines;
    DWORD Error = ERROR_SUCCESS;  // of the first call that failed, other than the end of the enumeration
};

// Uses EXPECT, not ASSERT, because a fatal assertion can't return from a function with a result. A
// failed lookup is therefore recorded and the caller goes on with whatever the GUID holds. The
// array has room for one GUID, so the name must stand for exactly one class.
GUID ClassGuid(const char* Name)
{
    GUID Guid{};
    DWORD Count = 0;
    EXPECT_TRUE(SetupDiClassGuidsFromNameA(Name, &Guid, 1, &Count)) << Name;
    EXPECT_EQ(Count, 1u) << Name;
    return Guid;
}

// Every description of a class, read through the setup API with a buffer larger than any attribute.
Listing List(const char* Name)
{
    Listing Result;
    const GUID Guid = ClassGuid(Name);
    HDEVINFO Set = SetupDiGetClassDevsA(&Guid, nullptr, nullptr, DIGCF_PRESENT);
    // A set that can't be made gives no lines and the error, which tells it apart from a class
    // without devices: that one gives no lines and ERROR_SUCCESS.
    if (Set == INVALID_HANDLE_VALUE) {
        Result.Error = GetLastError();
        return Result;
    }
    for (DWORD Index = 0;; ++Index) {
        SP_DEVINFO_DATA Data;
        // The setup API checks cbSize before it fills the record, so it is set on every round.
        Data.cbSize = sizeof Data;
        if (!SetupDiEnumDeviceInfo(Set, Index, &Data)) {
            if (GetLastError() != ERROR_NO_MORE_ITEMS)
                Result.Error = GetLastError();
            break;
        }
        // 8192 bytes hold the longest description expected here, 4096 characters and the NUL, so a
        // shortened line can't be this buffer's doing.
        std::vector<char> Buffer(8192);
        if (!SetupDiGetDeviceRegistryPropertyA(Set, &Data, SPDRP_DEVICEDESC, nullptr,
                                               reinterpret_cast<PBYTE>(Buffer.data()),
                                               static_cast<DWORD>(Buffer.size()), nullptr)) {
            // Leaves the loop instead of returning, so that the set is still destroyed; the lines
            // read so far are kept. The code is taken here because later calls may overwrite it.
            Result.Error = GetLastError();
            break;
        }
        Result.Lines.emplace_back(Buffer.data());
    }
    SetupDiDestroyDeviceInfoList(Set);
    return Result;
}

class UdevCatalog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the laptop is built. FAIL and GTEST_SKIP both return from SetUp, and the
        // test body then doesn't run. Under CI a missing wrapper is a failure, since a skip there
        // could pass unnoticed.
        if (!UnderUmockdevWrapper()) {
            const char* Ci = std::getenv("CI");
            if (Ci != nullptr && std::strcmp(Ci, "true") == 0)
                FAIL() << "not under umockdev-wrapper: this test would read the real machine";
            GTEST_SKIP() << "not under umockdev-wrapper (run it through ctest): skipped so as not to read the real "
                            "machine";
        }
        Laptop = std::make_unique<MockLaptop>();
        ASSERT_TRUE(Laptop->Redirected()) << "/sys is not the test bed's";
        winapi::UdevCatalogFiles Files;
        Files.CpuInfo = Laptop->CpuInfoPath;
        Files.MountInfo = Laptop->MountInfoPath;
        winapi::InstallCatalog(winapi::MakeUdevCatalog(Files));
    }

    void TearDown() override
    {
        // The catalog goes first, so none stays installed over a testbed that is gone. This also
        // runs after a skipped or failed SetUp, when Laptop may still be null; reset accepts that.
        winapi::InstallCatalog(nullptr);
        Laptop.reset();
    }

    std::unique_ptr<MockLaptop> Laptop;
};

TEST_F(UdevCatalog, EachClassListsWhatTheLaptopHas)
{
    const std::string I7 = "Intel(R) Core(TM) i7-10510U CPU @ 1.80GHz";
    // Names from the hwdb are as `systemd-hwdb query` gives them for these IDs.
    const std::map<std::string, std::vector<std::string>> Expected = {
        {"USB",
         {"Comet Lake PCH-LP USB 3.1 xHCI Host Controller", "USB Root Hub", "Generic USB Hub", "USB Composite Device",
          "Unifying Receiver", "USB Device", "USB Keyboard", "USB Optical Mouse", std::string(600, 'x'),
          std::string(601, 'y'), "Removable Stick", "FT232R USB UART", "USB Root Hub"}},
        {"Net", {"Comet Lake PCH-LP CNVi WiFi (Dual Band Wi-Fi 6(802.11ax) AX201 160MHz 2x2 [Harrison Peak])"}},
        {"DiskDrive", {"WDC WD10EZEX-08W", "Samsung SSD 860", "Samsung SSD 970 EVO Plus 1TB"}},
        {"Volume", {"Generic volume", "Generic volume", "Generic volume", "Generic volume", "Generic volume"}},
        {"CDROM", {"HL-DT-ST DVDRAM GU90N"}},
        {"SCSIAdapter", {"NVMe SSD Controller SM981/PM981/PM983 (SSD 970 EVO/PRO)"}},
        {"HDC", {"Comet Lake SATA AHCI Controller"}},
        {"Display", {"CometLake-U GT2 [UHD Graphics]"}},
        {"Monitor", {"Generic PnP Monitor", "Panel LP140WF"}},
        {"Keyboard", {"Chicony USB Keyboard"}},
        {"Mouse", {"PixArt USB Optical Mouse", "ELAN0001:00 04F3:3140 Touchpad"}},
        {"HIDClass", {"Chicony HID Keyboard"}},
        {"Ports", {"FT232R USB UART", "Communications Port (COM1)"}},
        {"Processor", {I7, I7, "Processor"}},
        {"System",
         {"PCI Express Root Complex", "ACPI Power Button", "Comet Lake-U v1 4c Host Bridge/DRAM Controller",
          "PCI bridge", "Comet Lake PCH-LP LPC Premium Controller/eSPI Controller",
          "Comet Lake PCH-LP SMBus Host Controller"}},
        {"Computer", {"LENOVO 20U9CTO1WW"}},
        {"Media", {"Comet Lake PCH-LP cAVS"}},
        {"AudioEndpoint", {"Speakers (Comet Lake PCH-LP cAVS)"}},
        {"Battery", {"5B10W13930"}},
        {"Unknown", {"Comet Lake Thermal Subsytem"}},
        {"Bluetooth", {}},
        {"Camera", {}},
        {"Modem", {}},
        {"Printer", {}},
        {"Sensor", {}},
        {"SecurityDevices", {}},
        {"1394", {}},
        {"USBDevice", {}},
        {"FloppyDisk", {}},
    };
    // The vectors must match in order and in number, so the five equal volumes count as five. A
    // class with an empty list must end its enumeration without an error.
    for (const auto& [Class, Lines] : Expected) {
        const Listing Got = List(Class.c_str());
        EXPECT_EQ(Got.Error, static_cast<DWORD>(ERROR_SUCCESS)) << Class;
        EXPECT_EQ(Got.Lines, Lines) << Class;
    }
}

TEST_F(UdevCatalog, ListingBufferTakesSixHundredBytesButNotSixHundredOne)
{
    const GUID Usb = ClassGuid("USB");
    HDEVINFO Set = SetupDiGetClassDevsA(&Usb, nullptr, nullptr, DIGCF_PRESENT);
    ASSERT_NE(Set, INVALID_HANDLE_VALUE);
    // Devices whose descriptions are equally long share an entry and the last one wins; only sizes
    // 601 and 602 are looked at below.
    std::map<std::size_t, DWORD> Results;  // required size -> error
    for (DWORD Index = 0;; ++Index) {
        SP_DEVINFO_DATA Data;
        Data.cbSize = sizeof Data;
        if (!SetupDiEnumDeviceInfo(Set, Index, &Data))
            break;
        // The call is told of 601 bytes; the four after them are guards that must still hold '#'
        // whether the call succeeds or fails.
        char Buffer[601 + 4];
        std::memset(Buffer, '#', sizeof Buffer);
        DWORD Required = 0;
        const BOOL Ok = SetupDiGetDeviceRegistryPropertyA(Set, &Data, SPDRP_DEVICEDESC, nullptr,
                                                          reinterpret_cast<PBYTE>(Buffer), 601, &Required);
        Results[Required] = Ok ? ERROR_SUCCESS : GetLastError();
        for (std::size_t I = 601; I < sizeof Buffer; ++I)
            ASSERT_EQ(Buffer[I], '#');
    }
    SetupDiDestroyDeviceInfoList(Set);
    // Checked before the lookup, because operator[] would insert a missing size with 0, which
    // equals ERROR_SUCCESS.
    ASSERT_EQ(Results.count(601), 1u);
    EXPECT_EQ(Results[601], static_cast<DWORD>(ERROR_SUCCESS)) << "600 characters and the NUL fit";
    ASSERT_EQ(Results.count(602), 1u);
    EXPECT_EQ(Results[602], static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER)) << "601 characters do not";
}

TEST_F(UdevCatalog, SetIsASnapshotAndAnUnpluggedDeviceFailsCleanly)
{
    const GUID Usb = ClassGuid("USB");
    HDEVINFO Set = SetupDiGetClassDevsA(&Usb, nullptr, nullptr, DIGCF_PRESENT);
    ASSERT_NE(Set, INVALID_HANDLE_VALUE);
    // Both changes come after the set was made and before it is read: one of its devices goes and
    // another appears.
    Laptop->Remove(Laptop->RemovableStick);
    Laptop->Add("usb", "1-8", Laptop->UsbController + "/usb1",
                {"idVendor", "ffff\n", "idProduct", "0009\n", "product", "Plugged Later\n"}, {"DEVTYPE", "usb_device"});

    std::vector<std::string> Lines;
    std::vector<DWORD> Errors;
    // Declared outside the loop because its final value is the number of devices enumerated.
    DWORD Index = 0;
    for (;; ++Index) {
        SP_DEVINFO_DATA Data;
        Data.cbSize = sizeof Data;
        if (!SetupDiEnumDeviceInfo(Set, Index, &Data))
            break;
        char Buffer[1024];
        if (SetupDiGetDeviceRegistryPropertyA(Set, &Data, SPDRP_DEVICEDESC, nullptr, reinterpret_cast<PBYTE>(Buffer),
                                              sizeof Buffer, nullptr))
            Lines.emplace_back(Buffer);
        else
            Errors.push_back(GetLastError());
    }
    SetupDiDestroyDeviceInfoList(Set);
    EXPECT_EQ(Index, 13u) << "the set keeps the devices present when it was made";
    // The unplugged stick is still enumerated, and only reading its description fails. The other
    // twelve devices must give no error.
    EXPECT_EQ(Errors, std::vector<DWORD>{ERROR_NO_SUCH_DEVINST});
    for (const std::string& Line : Lines) {
        EXPECT_NE(Line, "Removable Stick");
        EXPECT_NE(Line, "Plugged Later");
    }

    const Listing Now = List("USB");
    // 13 - 1 + 1 is 13 again, so the size alone can't show the change; the count of the new name
    // does.
    EXPECT_EQ(Now.Lines.size(), 13u) << "a new set sees one gone and one new";
    EXPECT_EQ(std::count(Now.Lines.begin(), Now.Lines.end(), "Plugged Later"), 1);
}

TEST_F(UdevCatalog, OverlongAttributesAreCutAtAPage)
{
    // 10000 characters exceed even the 8192 bytes List offers, so an uncut value would show up as
    // an error there.
    Laptop->Add("usb", "1-9", Laptop->UsbController + "/usb1",
                {"idVendor", "ffff\n", "idProduct", "000a\n", "product", std::string(10000, 'z')},
                {"DEVTYPE", "usb_device"});
    const Listing Got = List("USB");
    ASSERT_EQ(Got.Error, static_cast<DWORD>(ERROR_SUCCESS));
    // Without this flag the test would pass if the device were not listed at all.
    bool Seen = false;
    for (const std::string& Line : Got.Lines)
        if (!Line.empty() && Line[0] == 'z') {
            Seen = true;
            EXPECT_EQ(Line, std::string(4096, 'z'));
        }
    EXPECT_TRUE(Seen);
}

TEST_F(UdevCatalog, AMachineWithoutDmiFallsBackToItsGenericName)
{
    // With the DMI entry present, the same class gives "LENOVO 20U9CTO1WW", as the class table
    // above expects.
    Laptop->Remove("/sys/devices/virtual/dmi/id");
    const Listing Got = List("Computer");
    EXPECT_EQ(Got.Lines, std::vector<std::string>{"ACPI x64-based PC"}) << "from the ACPI root";
}

}  // namespace
