// The /proc files a run reads, each once, on first use.
#include "RunState.h"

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

// Read once per set of processors rather than once per processor: the file grows with their number.
void RunState::ReadCpuInfo()
{
    std::string CpuInfo;
    FCpuModels.emplace();
    FArmCores.clear();
    if (sysfs::ReadLongFile(FFiles.CpuInfo, CpuInfo, sysfs::ProcFileLimit)) {
        FCpuModels = proc::CpuModels(CpuInfo);
        FArmCores = proc::ArmCores(CpuInfo);
    }
}

const std::map<unsigned long, std::string>& RunState::CpuModels()
{
    if (!FCpuModels)
        ReadCpuInfo();
    return *FCpuModels;
}

const std::map<unsigned long, proc::ArmCore>& RunState::ArmCores()
{
    if (!FCpuModels)
        ReadCpuInfo();
    return FArmCores;
}

} // namespace winapi
