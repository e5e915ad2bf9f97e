// The sysfs catalog over a mocked /sys while devices are unplugged during a click, and a long run over it.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <Form1Lines.h>
#include <Unit1.h>

#include "MockMachine.h"
#include "ProcessProbe.h"

namespace {

using form1_lines::ClickLines;
using form1_lines::Lines;

const std::string DiskGuidLine = "4D36E967-E325-11CE-BF-C1-08-00-2B-E1-03-18";
const std::string PortsGuidLine = "4D36E978-E325-11CE-BF-C1-08-00-2B-E1-03-18";
const std::string Gone = "SetupDiGetDeviceRegistryProperty:Error 0xE000020B";
const std::string EndOfSet = "SetupDiEnumDeviceInfo:No more data is available.\r\n";

// The sysfs catalog with a hook in front of its description reads: the hook can unplug devices from the
// testbed at the moment the click reads them, which nothing outside the catalog can time.
class HookedCatalog : public winapi::DeviceCatalog {
public:
    // The hook gets the device about to be read, how many reads the set had before, and the set's devices.
    using THook = std::function<void(const std::string&, int, const std::vector<std::string>&)>;
    HookedCatalog(std::unique_ptr<winapi::DeviceCatalog> Udev, THook Hook)
        : FUdev(std::move(Udev)), FHook(std::move(Hook))
    {
    }
    DWORD Classes(std::vector<winapi::SetupClassName>& Out) const override { return FUdev->Classes(Out); }
    DWORD PresentDevices(const GUID& ClassGuid, std::vector<std::string>& Devices) override
    {
        FReads = 0;
        const DWORD Error = FUdev->PresentDevices(ClassGuid, Devices);
        FSet.clear();
        for (std::size_t Index = 0; Index < Devices.size(); ++Index)
            FSet.emplace_back(Devices[Index]);
        return Error;
    }
    DWORD Description(const GUID& ClassGuid, const std::string& Device, std::string& Text) override
    {
        FHook(std::string(Device), FReads++, FSet);
        return FUdev->Description(ClassGuid, Device, Text);
    }

private:
    std::unique_ptr<winapi::DeviceCatalog> FUdev;
    THook FHook;
    int FReads = 0;
    std::vector<std::string> FSet;
};

class UdevChanges : public testing::Test {
protected:
    void SetUp() override { MOCK_MACHINE_OR_SKIP(Laptop); }
    void TearDown() override
    {
        winapi::InstallCatalog(nullptr);
        Form1->ListBox1->Items->Clear();
    }

    // Puts the hooked sysfs catalog in place (MockMachine installed the plain one, with the laptop's files).
    void Hook(HookedCatalog::THook OnRead)
    {
        winapi::InstallCatalog(std::make_unique<HookedCatalog>(
            winapi::MakeSysfsCatalog(Laptop->Files(), Laptop->Hwdb()), std::move(OnRead)));
    }

    std::unique_ptr<MockLaptop> Laptop;
};

TEST_F(UdevChanges, DiskUnpluggedAtItsReadEndsTheRunWithTheReadsError)
{
    ASSERT_EQ(ClickLines("DiskDrive"),
              (Lines{DiskGuidLine, "WDC WD10EZEX-08W", "Samsung SSD 860", "Samsung SSD 970 EVO Plus 1TB", EndOfSet}));
    bool Unplugged = false;
    Hook([&](const std::string& Device, int Read, const std::vector<std::string>&) {
        if (Read == 1 && !Unplugged) {
            Unplugged = true;
            Laptop->Remove(Device);
        }
    });
    EXPECT_EQ(ClickLines("DiskDrive"), (Lines{DiskGuidLine, "WDC WD10EZEX-08W", Gone}));
    EXPECT_TRUE(Unplugged);
    EXPECT_EQ(ClickLines("DiskDrive"),
              (Lines{DiskGuidLine, "WDC WD10EZEX-08W", "Samsung SSD 970 EVO Plus 1TB", EndOfSet}));
}

TEST_F(UdevChanges, WholeClassUnpluggedDuringTheRun)
{
    int Unplugged = 0;
    Hook([&](const std::string&, int Read, const std::vector<std::string>& Set) {
        if (Read == 0 && Unplugged == 0)
            for (const std::string& Path : Set) {
                Laptop->Remove(Path);
                ++Unplugged;
            }
    });
    // The first read already finds its disk gone: the run ends there.
    EXPECT_EQ(ClickLines("DiskDrive"), (Lines{DiskGuidLine, Gone}));
    EXPECT_EQ(Unplugged, 3);
    // The class is still known, with nothing in it.
    EXPECT_EQ(ClickLines("DiskDrive"), (Lines{DiskGuidLine, EndOfSet}));
    EXPECT_EQ(ClickLines("diskdrive"), (Lines{DiskGuidLine, EndOfSet}));
}

TEST_F(UdevChanges, LongRunKeepsMemoryAndDescriptors)
{
    // Each click walks the testbed through libudev and the hwdb: measured at about 3 ms a click without
    // sanitizers (about 10 ms with them), so two thousand clicks rather than ten thousand.
    constexpr int Clicks = 2000;
    auto ClickSystem = [] {
        Form1->Button1->Click();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, 0);
    };
    Form1->Edit1->SetText("System");
    for (int I = 0; I < 100; ++I)
        ClickSystem();
    ASSERT_EQ(Form1->ListBox1->Items->Count(), 8) << "the laptop's six system devices, the GUID and the end";
    const int Descriptors = probe::OpenDescriptors();
    const long Resident = probe::ResidentKiB();
    ASSERT_GT(Resident, 0);
    const auto Start = std::chrono::steady_clock::now();
    for (int I = 100; I < Clicks; ++I)
        ClickSystem();
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    const long Grown = probe::ResidentKiB() - Resident;
    std::printf("%d clicks on System over udev in %.1f s; resident memory %+ld KiB from %ld KiB\n", Clicks - 100,
                Seconds, Grown, Resident);
    EXPECT_EQ(Form1->ListBox1->Items->Count(), 8);
    EXPECT_EQ(probe::OpenDescriptors(), Descriptors);
    if (probe::UnderAddressSanitizer()) {
        std::printf("NOTE: resident memory not compared under AddressSanitizer (its quarantine keeps freed memory)\n");
        return;
    }
    EXPECT_LE(Grown, 1024) << "resident memory grew by more than 1 MiB";
}

} // namespace
