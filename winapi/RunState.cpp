// What one run reads once: the /proc files on first use, and the hwdb's answer for each key asked.
#include "Rules.h"

#include "Parse.h"
#include "ProcFiles.h"
#include "Sysfs.h"

namespace winapi::rules {

void RunState::NewRun()
{
    FMounted.reset();
    FCpuModels.reset();
    FHwdbAnswers.clear();
    FUsbModels.clear();
    FUsbBus.Recheck();
}

const std::set<std::string>& RunState::MountedDevices()
{
    if (!FMounted) {
        std::string MountInfo;
        FMounted.emplace();
        if (sysfs::ReadFile(FFiles.MountInfo, MountInfo, sysfs::ProcFileLimit))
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
        if (sysfs::ReadFile(FFiles.CpuInfo, CpuInfo, sysfs::ProcFileLimit))
            FCpuModels = proc::CpuModels(CpuInfo);
    }
    return *FCpuModels;
}

std::string RunState::Hwdb(const std::string& Key, const char* Property)
{
    if (Key.empty() || !FHwdb)
        return {};
    // Many devices of a run share their IDs (hubs, the same keyboard twice): ask the hwdb once per key.
    auto Answers = FHwdbAnswers.find(Property);
    if (Answers == FHwdbAnswers.end())
        Answers = FHwdbAnswers.emplace(Property, std::unordered_map<std::string, std::string>()).first;
    const auto Found = Answers->second.find(Key);
    if (Found != Answers->second.end())
        return Found->second;
    std::string Value = FHwdb(Key, Property);
    Answers->second.emplace(Key, Value);
    return Value;
}

const std::string& RunState::UsbModel(std::uint32_t Ids)
{
    auto Found = FUsbModels.find(Ids);
    if (Found == FUsbModels.end()) {
        // Misses too: most devices of a run share their IDs with others.
        Found = FUsbModels.emplace(Ids, FHwdb ? FHwdb(parse::UsbHwdbKey(Ids), "ID_MODEL_FROM_DATABASE") : std::string())
                    .first;
    }
    return Found->second;
}

} // namespace winapi::rules
