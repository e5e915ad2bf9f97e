// The table of ARM implementer codes and of the cores each implementer numbers, kept apart from any parsing so that a
// new core is one row.
#include "ArmCores.h"

#include <cstddef>
#include <cstdio>

namespace winapi::cores {

namespace {

struct Named {
    unsigned long Number;
    std::string_view Name;
};

// One row per core, so that adding a core never reflows its neighbours.
// clang-format off

// Arm's Technical Reference Manuals (MIDR_EL1 / MIDR, PartNum field). The Neoverse names keep the hyphen so that a
// core read from /proc/cpuinfo reads the same as one named by its device tree compatible ("arm,neoverse-n1").
constexpr Named ArmCores[] = {
    {0xb02, "ARM11 MPCore"},
    {0xb36, "ARM1136"},
    {0xb56, "ARM1156"},
    {0xb76, "ARM1176"},
    {0xc05, "Cortex-A5"},
    {0xc07, "Cortex-A7"},
    {0xc08, "Cortex-A8"},
    {0xc09, "Cortex-A9"},
    {0xc0d, "Cortex-A12"},
    {0xc0e, "Cortex-A17"},
    {0xc0f, "Cortex-A15"},
    {0xc14, "Cortex-R4"},
    {0xc15, "Cortex-R5"},
    {0xc17, "Cortex-R7"},
    {0xc18, "Cortex-R8"},
    {0xd01, "Cortex-A32"},
    {0xd02, "Cortex-A34"},
    {0xd03, "Cortex-A53"},
    {0xd04, "Cortex-A35"},
    {0xd05, "Cortex-A55"},
    {0xd06, "Cortex-A65"},
    {0xd07, "Cortex-A57"},
    {0xd08, "Cortex-A72"},
    {0xd09, "Cortex-A73"},
    {0xd0a, "Cortex-A75"},
    {0xd0b, "Cortex-A76"},
    {0xd0c, "Neoverse-N1"},
    {0xd0d, "Cortex-A77"},
    {0xd0e, "Cortex-A76AE"},
    {0xd13, "Cortex-R52"},
    {0xd15, "Cortex-R82"},
    {0xd40, "Neoverse-V1"},
    {0xd41, "Cortex-A78"},
    {0xd42, "Cortex-A78AE"},
    {0xd43, "Cortex-A65AE"},
    {0xd44, "Cortex-X1"},
    {0xd46, "Cortex-A510"},
    {0xd47, "Cortex-A710"},
    {0xd48, "Cortex-X2"},
    {0xd49, "Neoverse-N2"},
    {0xd4a, "Neoverse-E1"},
    {0xd4b, "Cortex-A78C"},
    {0xd4c, "Cortex-X1C"},
    {0xd4d, "Cortex-A715"},
    {0xd4e, "Cortex-X3"},
    {0xd4f, "Neoverse-V2"},
    {0xd80, "Cortex-A520"},
    {0xd81, "Cortex-A720"},
    {0xd82, "Cortex-X4"},
    {0xd83, "Neoverse-V3AE"},
    {0xd84, "Neoverse-V3"},
    {0xd85, "Cortex-X925"},
    {0xd87, "Cortex-A725"},
    {0xd88, "Cortex-A520AE"},
    {0xd89, "Cortex-A720AE"},
    {0xd8e, "Neoverse-N3"},
};

// Broadcom's Brahma cores and its Vulcan, the server core that became Cavium's ThunderX2.
constexpr Named BroadcomCores[] = {
    {0x00f, "Brahma B15"},
    {0x100, "Brahma B53"},
    {0x516, "Vulcan"},
};

// Cavium's (later Marvell's) ThunderX server cores, as their servers report them.
constexpr Named CaviumCores[] = {
    {0x0a1, "ThunderX 88XX"},
    {0x0a2, "ThunderX 81XX"},
    {0x0a3, "ThunderX 83XX"},
    {0x0af, "ThunderX2"},
    {0x0b8, "ThunderX3"},
};

// Fujitsu's "A64FX Identification Method" (Main ID Register EL1, primary part number).
constexpr Named FujitsuCores[] = {
    {0x001, "A64FX"},
};

// HiSilicon's Kunpeng 920 servers, whose TaiShan v110 cores report this part number.
constexpr Named HiSiliconCores[] = {
    {0xd01, "TaiShan v110"},
};

// NVIDIA publishes no MIDR table: the part numbers of the Tegra K1, X2 and Xavier cores as Jetson boards report them.
constexpr Named NvidiaCores[] = {
    {0x000, "Denver"},
    {0x003, "Denver 2"},
    {0x004, "Carmel"},
};

// Qualcomm publishes no MIDR table: the part numbers its own Scorpion, Krait, Kryo, Falkor and Oryon cores report in
// Snapdragon phones, Centriq servers and Snapdragon X laptops (most later Snapdragons use Arm's cores, with Arm's code).
constexpr Named QualcommCores[] = {
    {0x001, "Oryon"},
    {0x00f, "Scorpion"},
    {0x02d, "Scorpion"},
    {0x04d, "Krait"},
    {0x06f, "Krait"},
    {0x201, "Kryo"},
    {0x205, "Kryo"},
    {0x211, "Kryo"},
    {0x800, "Kryo 2XX Gold"},
    {0x801, "Kryo 2XX Silver"},
    {0x802, "Kryo 3XX Gold"},
    {0x803, "Kryo 3XX Silver"},
    {0x804, "Kryo 4XX Gold"},
    {0x805, "Kryo 4XX Silver"},
    {0xc00, "Falkor"},
};

// Apple publishes no MIDR table: the part numbers M-series Macs report under Linux, where each Pro and Max chip has its
// own pair, the efficiency core on the even number.
constexpr Named AppleCores[] = {
    {0x022, "M1 Icestorm"},
    {0x023, "M1 Firestorm"},
    {0x024, "M1 Pro Icestorm"},
    {0x025, "M1 Pro Firestorm"},
    {0x028, "M1 Max Icestorm"},
    {0x029, "M1 Max Firestorm"},
    {0x032, "M2 Blizzard"},
    {0x033, "M2 Avalanche"},
    {0x034, "M2 Pro Blizzard"},
    {0x035, "M2 Pro Avalanche"},
    {0x038, "M2 Max Blizzard"},
    {0x039, "M2 Max Avalanche"},
    {0x042, "M3 Sawtooth"},
    {0x043, "M3 Everest"},
    {0x052, "M4 Sawtooth"},
    {0x053, "M4 Everest"},
};

// Ampere's own cores, AmpereOne and its successor (its errata notices name them).
constexpr Named AmpereCores[] = {
    {0xac3, "AmpereOne"},
    {0xac4, "AmpereOne AC04"},
};

// Applied Micro's X-Gene servers.
constexpr Named ApmCores[] = {
    {0x000, "X-Gene"},
};

// Samsung's own Exynos M cores (Mongoose), in its Exynos phones of 2016 to 2020.
constexpr Named SamsungCores[] = {
    {0x001, "Exynos M1"},
    {0x002, "Exynos M3"},
    {0x003, "Exynos M4"},
    {0x004, "Exynos M5"},
};

// Marvell's ARMv7 cores of its Armada and Kirkwood chips.
constexpr Named MarvellCores[] = {
    {0x131, "Feroceon 88FR131"},
    {0x581, "PJ4"},
    {0x584, "PJ4B-MP"},
};

// Microsoft's Azure Cobalt 100, a Neoverse N2 that reports Microsoft's own code.
constexpr Named MicrosoftCores[] = {
    {0xd49, "Azure Cobalt 100"},
};

// Phytium's FTC cores of its FT-2000 and D2000 chips.
constexpr Named PhytiumCores[] = {
    {0x660, "FTC660"},
    {0x661, "FTC661"},
    {0x662, "FTC662"},
    {0x663, "FTC663"},
};

// clang-format on

struct Maker {
    unsigned long Implementer;
    std::string_view Name;
    const Named* Cores;
    std::size_t CoreCount;
};

template <std::size_t Count>
constexpr Maker With(unsigned long Implementer, std::string_view Name, const Named (&Cores)[Count])
{
    return {Implementer, Name, Cores, Count};
}

constexpr Maker Without(unsigned long Implementer, std::string_view Name)
{
    return {Implementer, Name, nullptr, 0};
}

// The implementer codes the Arm Architecture Reference Manual assigns (MIDR_EL1.Implementer), and beyond its list the
// codes the makers' own chips report: HiSilicon, Samsung, Apple, Faraday, Microsoft and Phytium.
constexpr Maker Makers[] = {
    With(0x41, "ARM", ArmCores),
    With(0x42, "Broadcom", BroadcomCores),
    With(0x43, "Cavium", CaviumCores),
    Without(0x44, "DEC"),
    With(0x46, "Fujitsu", FujitsuCores),
    With(0x48, "HiSilicon", HiSiliconCores),
    Without(0x49, "Infineon"),
    Without(0x4d, "Freescale"),
    With(0x4e, "NVIDIA", NvidiaCores),
    With(0x50, "APM", ApmCores),
    With(0x51, "Qualcomm", QualcommCores),
    With(0x53, "Samsung", SamsungCores),
    With(0x56, "Marvell", MarvellCores),
    With(0x61, "Apple", AppleCores),
    Without(0x66, "Faraday"),
    Without(0x69, "Intel"),
    With(0x6d, "Microsoft", MicrosoftCores),
    With(0x70, "Phytium", PhytiumCores),
    With(0xc0, "Ampere", AmpereCores),
};

const Maker* FindMaker(unsigned long Implementer)
{
    for (const Maker& Known : Makers)
        if (Known.Implementer == Implementer)
            return &Known;
    return nullptr;
}

} // namespace

std::string_view ImplementerName(unsigned long Implementer)
{
    const Maker* Found = FindMaker(Implementer);
    return Found == nullptr ? std::string_view() : Found->Name;
}

std::string_view CoreName(unsigned long Implementer, unsigned long Part)
{
    const Maker* Found = FindMaker(Implementer);
    if (Found == nullptr)
        return {};
    for (std::size_t At = 0; At < Found->CoreCount; ++At)
        if (Found->Cores[At].Number == Part)
            return Found->Cores[At].Name;
    return {};
}

std::string FullName(unsigned long Implementer, unsigned long Part)
{
    const std::string_view Maker = ImplementerName(Implementer);
    if (Maker.empty())
        return {};
    const std::string_view Core = CoreName(Implementer, Part);
    if (!Core.empty())
        return std::string(Maker) + " " + std::string(Core);
    char Unknown[40];
    std::snprintf(Unknown, sizeof Unknown, " processor (part 0x%lx)", Part);
    return std::string(Maker) + Unknown;
}

} // namespace winapi::cores
