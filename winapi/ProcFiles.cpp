// Parsers of /proc/cpuinfo and /proc/self/mountinfo.
#include "ProcFiles.h"

#include "Parse.h"

#include <iterator>

namespace winapi::proc {

namespace {

// Calls Field(Processor, Key, Value) for every "key : value" line of a processor's block of /proc/cpuinfo,
// the block begun by its "processor" line and ended by a blank one.
template <class F> void ForEachProcessorField(std::string_view CpuInfo, F&& Field)
{
    bool HaveProcessor = false;
    unsigned long Processor = 0;
    parse::ForEachLine(CpuInfo, [&](std::string_view Line) {
        const std::size_t Colon = Line.find(':');
        if (Colon == std::string_view::npos) {
            HaveProcessor = false;
            return;
        }
        const std::string Key = parse::Trim(Line.substr(0, Colon));
        const std::string Value = parse::Trim(Line.substr(Colon + 1));
        if (Key == "processor") {
            unsigned long long Number = 0;
            HaveProcessor = Value.size() < 10 && parse::Decimal(Value, Number);
            Processor = static_cast<unsigned long>(Number);
        } else if (HaveProcessor && !Value.empty()) {
            Field(Processor, Key, Value);
        }
    });
}

} // namespace

std::map<unsigned long, std::string> CpuModels(std::string_view CpuInfo)
{
    std::map<unsigned long, std::string> Models;
    ForEachProcessorField(CpuInfo, [&](unsigned long Processor, const std::string& Key, const std::string& Value) {
        if (Key == "model name")
            Models[Processor] = Value;
    });
    return Models;
}

std::map<unsigned long, ArmCore> ArmCores(std::string_view CpuInfo)
{
    std::map<unsigned long, ArmCore> Cores;
    std::map<unsigned long, unsigned> Fields; // how many of the two each processor gave
    ForEachProcessorField(CpuInfo, [&](unsigned long Processor, const std::string& Key, const std::string& Value) {
        unsigned long Number = 0;
        if ((Key != "CPU implementer" && Key != "CPU part") || !parse::Hex(Value, Number))
            return;
        (Key == "CPU part" ? Cores[Processor].Part : Cores[Processor].Implementer) = Number;
        ++Fields[Processor];
    });
    for (auto Core = Cores.begin(); Core != Cores.end();)
        Core = Fields[Core->first] == 2 ? std::next(Core) : Cores.erase(Core);
    return Cores;
}

std::set<std::string> MountedDevices(std::string_view MountInfo)
{
    // "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw": the third field.
    std::set<std::string> Devices;
    parse::ForEachLine(MountInfo, [&](std::string_view Line) {
        const std::size_t First = Line.find(' ');
        const std::size_t Second = First == std::string_view::npos ? First : Line.find(' ', First + 1);
        const std::size_t Third = Second == std::string_view::npos ? Second : Line.find(' ', Second + 1);
        if (Third != std::string_view::npos)
            Devices.insert(std::string(Line.substr(Second + 1, Third - Second - 1)));
    });
    return Devices;
}

} // namespace winapi::proc
