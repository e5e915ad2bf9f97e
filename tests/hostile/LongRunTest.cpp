// Ten thousand clicks on a class of fifty devices: resident memory and open descriptors stay where they were.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <string>

#include <TestCatalog.h>
#include <Unit1.h>

#include "ProcessProbe.h"

namespace {

using testing_catalog::ScopedCatalog;

constexpr GUID FleetGuid = {0xF1EE7000, 0x0050, 0x0001, {1, 2, 3, 4, 5, 6, 7, 8}};

TEST(LongRun, TenThousandClicksOnFiftyDevicesKeepMemoryAndDescriptors)
{
    ScopedCatalog Catalog;
    Catalog->AddClass("Fleet", FleetGuid);
    for (int I = 0; I < 50; ++I)
        Catalog->AddDevice(FleetGuid, {"fleet-" + std::to_string(I), "Fleet device number " + std::to_string(I)});
    Form1->Edit1->SetText("Fleet");

    auto Click = [] {
        Form1->Button1->Click();
        // What a message loop would do between clicks: deferred deletions and repaints.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, 0);
    };
    for (int I = 0; I < 100; ++I)
        Click();
    ASSERT_EQ(Form1->ListBox1->Items->Count(), 52);
    const int Descriptors = probe::OpenDescriptors();
    const long Resident = probe::ResidentKiB();
    ASSERT_GT(Resident, 0) << "VmRSS not readable from /proc/self/status";

    const auto Start = std::chrono::steady_clock::now();
    for (int I = 100; I < 10000; ++I)
        Click();
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    const long Grown = probe::ResidentKiB() - Resident;
    std::printf("9900 clicks in %.1f s; resident memory %+ld KiB from %ld KiB; descriptors %d\n", Seconds, Grown,
                Resident, probe::OpenDescriptors());

    ASSERT_EQ(Form1->ListBox1->Items->Count(), 52);
    EXPECT_EQ(Form1->ListBox1->Items->Strings(50), "Fleet device number 49");
    EXPECT_EQ(probe::OpenDescriptors(), Descriptors);
    if (probe::UnderAddressSanitizer()) {
        // AddressSanitizer's quarantine keeps freed blocks resident; LeakSanitizer checks leaks in this build.
        std::printf("NOTE: resident memory not compared under AddressSanitizer (its quarantine keeps freed memory)\n");
        return;
    }
    EXPECT_LE(Grown, 1024) << "resident memory grew by more than 1 MiB over 9900 clicks";
}

} // namespace
