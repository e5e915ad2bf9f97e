// The /proc files a run reads, each once, on first use.
#include "RunState.h"

#include "ProcFiles.h"
#include "Sysfs.h"

namespace winapi {

void RunState::NewRun()
{
    FMounted.reset();
    FCpuModels.reset();
}

const std::set<std::string>& RunState::MountedDevices()
{
    if (!FMounted) {
        std::string MountInfo;
        FMounted.emplace();
        if (sysfs::ReadLongFile(FFiles.MountInfo, MountInfo, sysfs::ProcFileLimit))
            FMounted = proc::MountedDevices(MountInfo);
    }
    return *FMounted;
}

const std::map<unsigned long, std::string>& RunState::CpuModels()
{
    // Read once per set of processors rather than once per processor: the file grows with their number.
    if (!FCpuModels) {
        std::string CpuInfo;
        FCpuModels.emplace();
        if (sysfs::ReadLongFile(FFiles.CpuInfo, CpuInfo, sysfs::ProcFileLimit))
            FCpuModels = proc::CpuModels(CpuInfo);
    }
    return *FCpuModels;
}

} // namespace winapi
