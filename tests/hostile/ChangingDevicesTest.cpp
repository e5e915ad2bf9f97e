// Devices that come and go while a click lists them, through Form1 and a catalog that changes itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <Form1Lines.h>
#include <Unit1.h>

#include "ChangingCatalog.h"

namespace {

using form1_lines::ClickLines;
using form1_lines::Lines;

constexpr GUID PumpGuid = {0x50500001, 0x0001, 0x0002, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80}};
constexpr GUID OtherGuid = {0x50500002, 0x0001, 0x0002, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x81}};
const std::string PumpLine = "50500001-0001-0002-10-20-30-40-50-60-70-80";
const std::string Gone = "SetupDiGetDeviceRegistryProperty:Error 0xE000020B";
const std::string EndOfSet = "SetupDiEnumDeviceInfo:No more data is available.\r\n";
const std::string NoSuchClass = "!!!No such class Setup GUID";

struct ChangeCase {
    const char* Name;
    std::function<void(ChangingCatalog&)> Arrange; // installs the hooks
    Lines FirstRun;                                // the click during which the machine changes
    Lines NextRun;                                 // the click after it
};

// A hook that acts once, on the read of one key.
std::function<void(ChangingCatalog&, std::string_view)> OnRead(const std::string& Key,
                                                               std::function<void(ChangingCatalog&)> Act)
{
    auto Done = std::make_shared<bool>(false);
    return [=](ChangingCatalog& Catalog, std::string_view Read) {
        if (Read == Key && !*Done) {
            *Done = true;
            Act(Catalog);
        }
    };
}

std::function<void(ChangingCatalog&)> Once(std::function<void(ChangingCatalog&)> Act)
{
    auto Done = std::make_shared<bool>(false);
    return [=](ChangingCatalog& Catalog) {
        if (!*Done) {
            *Done = true;
            Act(Catalog);
        }
    };
}

const auto RemovePumpOne = [](ChangingCatalog& C) { C.RemoveDevice("p1"); };
const auto RemovePumpTwo = [](ChangingCatalog& C) { C.RemoveDevice("p2"); };
const auto AddPumpThree = [](ChangingCatalog& C) { C.AddDevice(PumpGuid, "p3", "Pump three"); };
const auto RemovePumps = [](ChangingCatalog& C) { C.RemoveClass(PumpGuid); };

const ChangeCase Cases[] = {
    {"RemovedAtItsOwnRead",
     [](ChangingCatalog& C) { C.BeforeDescription = OnRead("p1", RemovePumpOne); },
     {PumpLine, "Pump zero", Gone},
     {PumpLine, "Pump zero", "Pump two", EndOfSet}},
    {"LastRemovedDuringTheFirstRead",
     [](ChangingCatalog& C) { C.BeforeDescription = OnRead("p0", RemovePumpTwo); },
     {PumpLine, "Pump zero", "Pump one", Gone},
     {PumpLine, "Pump zero", "Pump one", EndOfSet}},
    {"AddedRightAfterTheSetWasMade",
     [](ChangingCatalog& C) { C.AfterPresentDevices = Once(AddPumpThree); },
     {PumpLine, "Pump zero", "Pump one", "Pump two", EndOfSet},
     {PumpLine, "Pump zero", "Pump one", "Pump two", "Pump three", EndOfSet}},
    {"AddedDuringARead",
     [](ChangingCatalog& C) { C.BeforeDescription = OnRead("p1", AddPumpThree); },
     {PumpLine, "Pump zero", "Pump one", "Pump two", EndOfSet},
     {PumpLine, "Pump zero", "Pump one", "Pump two", "Pump three", EndOfSet}},
    {"ClassGoneDuringTheRun",
     [](ChangingCatalog& C) { C.BeforeDescription = OnRead("p1", RemovePumps); },
     {PumpLine, "Pump zero", Gone},
     {NoSuchClass}},
    {"ClassGoneRightAfterTheSetWasMade",
     [](ChangingCatalog& C) { C.AfterPresentDevices = Once(RemovePumps); },
     {PumpLine, Gone},
     {NoSuchClass}},
    {"OneGoneOneCameDuringTheRun",
     [](ChangingCatalog& C) {
         C.BeforeDescription = OnRead("p0", [](ChangingCatalog& Catalog) {
             RemovePumpOne(Catalog);
             AddPumpThree(Catalog);
         });
     },
     {PumpLine, "Pump zero", Gone},
     {PumpLine, "Pump zero", "Pump two", "Pump three", EndOfSet}},
};

class ChangingDevices : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangingDevices, RunShowsTheMachineAsTheSetFoundItAndTheNextRunAsItIsNow)
{
    auto Catalog = std::make_unique<ChangingCatalog>();
    ChangingCatalog& Machine = *Catalog;
    Machine.AddClass("Pump", PumpGuid).AddClass("Other", OtherGuid);
    Machine.AddDevice(PumpGuid, "p0", "Pump zero").AddDevice(OtherGuid, "o0", "Other zero");
    Machine.AddDevice(PumpGuid, "p1", "Pump one").AddDevice(PumpGuid, "p2", "Pump two");
    GetParam().Arrange(Machine);
    auto Previous = winapi::InstallCatalog(std::move(Catalog));

    EXPECT_EQ(ClickLines("Pump"), GetParam().FirstRun);
    EXPECT_EQ(ClickLines("Pump"), GetParam().NextRun);
    // The other class was never touched.
    EXPECT_EQ(ClickLines("Other"), (Lines{"50500002-0001-0002-10-20-30-40-50-60-70-81", "Other zero", EndOfSet}));

    winapi::InstallCatalog(std::move(Previous));
}

INSTANTIATE_TEST_SUITE_P(Table, ChangingDevices, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<ChangeCase>& Info) { return std::string(Info.param.Name); });

} // namespace
