// What one run reads once for all its devices: the /proc files it needs, on first use, forgotten as
// the next listing starts. The hwdb's answers outlive it, in the catalog's own state.
#pragma once

#include "CatalogState.h"
#include "ProcFiles.h"

#include <map>
#include <optional>
#include <set>
#include <string>

namespace winapi {

// /proc is not part of a mocked /sys: tests point these at files of their own.
struct SysfsCatalogFiles {
    std::string CpuInfo = "/proc/cpuinfo";
    std::string MountInfo = "/proc/self/mountinfo";
};

class RunState {
public:
    RunState(SysfsCatalogFiles Files, CatalogState& Catalog) : FFiles(std::move(Files)), FCatalog(Catalog) {}

    void NewRun(); // forgets what the last run read

    const std::set<std::string>& MountedDevices();            // "major:minor" of every mounted device
    const std::map<unsigned long, std::string>& CpuModels();  // "model name" by processor number
    const std::map<unsigned long, proc::ArmCore>& ArmCores(); // implementer and part by processor number
    // The hwdb's value of Property for Key; empty when it has none.
    const std::string& Hwdb(const std::string& Key, const char* Property) { return FCatalog.Hwdb(Key, Property); }

private:
    SysfsCatalogFiles FFiles;
    CatalogState& FCatalog;
    std::optional<std::set<std::string>> FMounted;
    void ReadCpuInfo();

    std::optional<std::map<unsigned long, std::string>> FCpuModels;
    std::map<unsigned long, proc::ArmCore> FArmCores; // read with FCpuModels
};

} // namespace winapi
