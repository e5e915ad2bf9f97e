// The catalog on this machine's real /sys, with no mock: every class of the table is listed without a
// failing call and alike twice over, and the processors are those the kernel shows, by the names
// /proc/cpuinfo gives them.
#include <CatalogListing.h>
#include <ClassTable.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool UnderUmockdev()
{
    const char* Preload = std::getenv("LD_PRELOAD");
    return std::getenv("UMOCKDEV_DIR") != nullptr ||
           (Preload != nullptr && std::strstr(Preload, "umockdev") != nullptr);
}

class RealSys : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(UnderUmockdev()) << "this test reads the real machine; run it without umockdev";
    }
};

TEST_F(RealSys, EveryClassListsWithoutAFailingCallAndAlikeTwice)
{
    for (const winapi::SetupClass& Class : winapi::SetupClasses()) {
        SCOPED_TRACE(Class.Name);
        const TCatalogListing First = ListCatalog(Class.Name.c_str());
        ASSERT_TRUE(First.Ok()) << "failed with " << First.Error;
        for (const std::string& Line : First.Lines)
            EXPECT_FALSE(Line.empty()) << "a device without a name";
        // Nothing on the machine changes between the two: the same devices in the same order.
        EXPECT_EQ(ListCatalog(Class.Name.c_str()).Lines, First.Lines);
    }
}

// The "model name" of each processor in /proc/cpuinfo, in the order of their numbers; empty where the
// file has none (machines other than x86 name their processors otherwise).
std::vector<std::string> CpuInfoModels()
{
    std::vector<std::string> Models;
    std::ifstream CpuInfo("/proc/cpuinfo");
    for (std::string Line; std::getline(CpuInfo, Line);) {
        if (Line.rfind("model name", 0) != 0)
            continue;
        const std::size_t Colon = Line.find(':');
        std::string Model = Colon == std::string::npos ? "" : Line.substr(Colon + 1);
        Model.erase(0, Model.find_first_not_of(" \t"));
        Model.erase(Model.find_last_not_of(" \t") + 1);
        Models.push_back(Model);
    }
    return Models;
}

std::size_t KernelCpus()
{
    std::size_t Count = 0;
    if (DIR* Dir = opendir("/sys/bus/cpu/devices")) {
        while (const dirent* Entry = readdir(Dir))
            Count += std::strncmp(Entry->d_name, "cpu", 3) == 0 ? 1 : 0;
        closedir(Dir);
    }
    return Count;
}

TEST_F(RealSys, ProcessorsAreTheKernelsByTheirCpuInfoNames)
{
    const TCatalogListing Listing = ListCatalog("Processor");
    ASSERT_TRUE(Listing.Ok()) << "failed with " << Listing.Error;
    ASSERT_EQ(Listing.Lines.size(), KernelCpus());
    const std::vector<std::string> Models = CpuInfoModels();
    if (Models.size() != Listing.Lines.size())
        GTEST_SKIP() << "/proc/cpuinfo names " << Models.size() << " processors by model name here";
    // The set is in path order (cpu10 before cpu2), cpuinfo in number order: compared as sets.
    std::vector<std::string> Listed = Listing.Lines;
    std::vector<std::string> Named = Models;
    std::sort(Listed.begin(), Listed.end());
    std::sort(Named.begin(), Named.end());
    EXPECT_EQ(Listed, Named);
}

} // namespace
