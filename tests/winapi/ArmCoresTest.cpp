// The makers and cores named by the implementer and part numbers /proc/cpuinfo prints on ARM machines.
#include "ArmCores.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using winapi::cores::CoreName;
using winapi::cores::ImplementerName;

TEST(ArmCores, NameTheMakerAndTheCoreOfEachImplementerAndPartNumber)
{
    struct Case {
        unsigned long Implementer;
        unsigned long Part;
        std::string_view Maker;
        std::string_view Core;
    };
    const Case Cases[] = {
        // Machines whose processors were named by number only.
        {0x61, 0x024, "Apple", "M1 Pro Icestorm"}, // an M1 Pro laptop under Linux
        {0x61, 0x025, "Apple", "M1 Pro Firestorm"},
        {0x41, 0xd4e, "ARM", "Cortex-X3"},   // a Snapdragon 8 Gen 2 phone
        {0x41, 0xd85, "ARM", "Cortex-X925"}, // a DGX Spark
        {0x41, 0xd87, "ARM", "Cortex-A725"},
        {0x48, 0xd01, "HiSilicon", "TaiShan v110"}, // a Kunpeng 920 server
        // One or two cores of each maker, 32-bit ones among them.
        {0x41, 0xc09, "ARM", "Cortex-A9"},
        {0x41, 0xd0c, "ARM", "Neoverse-N1"},
        {0x41, 0xd8e, "ARM", "Neoverse-N3"},
        {0x61, 0x022, "Apple", "M1 Icestorm"},
        {0x61, 0x039, "Apple", "M2 Max Avalanche"},
        {0x61, 0x043, "Apple", "M3 Everest"},
        {0x51, 0x802, "Qualcomm", "Kryo 3XX Gold"},
        {0x51, 0x805, "Qualcomm", "Kryo 4XX Silver"},
        {0x4e, 0x003, "NVIDIA", "Denver 2"},
        {0x4e, 0x004, "NVIDIA", "Carmel"},
        {0xc0, 0xac4, "Ampere", "AmpereOne AC04"},
        {0x43, 0x0af, "Cavium", "ThunderX2"},
        {0x42, 0x100, "Broadcom", "Brahma B53"},
        {0x41, 0xc0f, "ARM", "Cortex-A15"}, // a 32-bit Exynos 5250 machine
        {0x53, 0x001, "Samsung", "Exynos M1"},
        // A part number means a core only together with its implementer.
        {0x41, 0xd01, "ARM", "Cortex-A32"},
        {0x51, 0x001, "Qualcomm", "Oryon"},
        {0x46, 0x001, "Fujitsu", "A64FX"},
        {0x61, 0x001, "Apple", ""},
        // Known implementers whose part this table does not hold; Apple's virtual machines report part 0.
        {0x41, 0xfff, "ARM", ""},
        {0x61, 0x000, "Apple", ""},
        {0x53, 0x005, "Samsung", ""},
        // Unknown implementers: 0 is reserved for software, and a code wider than its 8 bits matches none.
        {0x00, 0xd08, "", ""},
        {0x7f, 0x001, "", ""},
        {0x141, 0xd08, "", ""},
    };
    for (const Case& Case : Cases) {
        EXPECT_EQ(ImplementerName(Case.Implementer), Case.Maker) << std::hex << Case.Implementer;
        EXPECT_EQ(CoreName(Case.Implementer, Case.Part), Case.Core) << std::hex << Case.Implementer << " " << Case.Part;
    }
}

// The whole name a processor is listed by: the maker's and the core's, or the part's number where the
// table lacks it, so that the user still sees whose it is.
TEST(ArmCores, FullNamesJoinTheMakerAndTheCore)
{
    const struct {
        unsigned long Implementer;
        unsigned long Part;
        const char* Name;
    } Cases[] = {
        {0x41, 0xd08, "ARM Cortex-A72"},
        {0x61, 0x025, "Apple M1 Pro Firestorm"},
        {0x41, 0xfff, "ARM processor (part 0xfff)"},
        {0x6d, 0x123, "Microsoft processor (part 0x123)"},
        {0x99, 0xd08, ""},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(winapi::cores::FullName(Case.Implementer, Case.Part), Case.Name) << std::hex << Case.Part;
}

} // namespace
