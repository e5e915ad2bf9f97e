// The device catalog over sysfs and the udev hwdb: classes from the table, devices from a scan of sysfs.
#include "SysfsCatalog.h"

#include "Device.h"
#include "Rules.h"
#include "SetupClasses.h"
#include "Sysfs.h"
#include "Udev.h"

namespace winapi {

namespace {

// Without DMI, ACPI or a device tree there is still a machine; this key stands for it.
const char* const BareMachineKey = "machine";
const char* const DeviceTreeKey = "/sys/firmware/devicetree/base";

class SysfsCatalog : public DeviceCatalog {
public:
    SysfsCatalog(SysfsCatalogFiles Files, HwdbQuery Hwdb) : FRun(std::move(Files), std::move(Hwdb)) {}

    DWORD Classes(std::vector<SetupClassName>& Out) const override
    {
        Out.clear();
        for (const SetupClass& Class : SetupClasses())
            Out.push_back({Class.Name, Class.Guid});
        return ERROR_SUCCESS;
    }

    DWORD PresentDevices(const GUID& ClassGuid, std::vector<std::string>& Devices) override
    {
        Devices.clear();
        const SetupClass* Class = FindSetupClass(ClassGuid);
        if (Class == nullptr || !Class->HasDevices())
            return ERROR_SUCCESS;
        if (Class->WholeMachine) {
            Devices.push_back(MachineKey());
            return ERROR_SUCCESS;
        }

        FRun.NewRun();
        std::vector<sysfs::ListedDevice> Candidates;
        if (!sysfs::ListDevices(Class->Subsystems, Candidates, Class->Listed))
            return ERROR_NOT_FOUND;
        FRun.Devices().Reserve(Candidates.size());
        for (sysfs::ListedDevice& Candidate : Candidates) {
            SysDevice Device(Candidate.Syspath, &FRun.Devices());
            Device.KnowSubsystem(Candidate.Subsystem);
            if (Candidate.Devtype != nullptr)
                Device.KnowDevtype(Candidate.Devtype);
            // The listing has just seen the device; one that leaves before it is described gives the
            // description's error then.
            if (Class->IsMember(Device, FRun))
                Devices.push_back(std::move(Candidate.Syspath));
        }
        return ERROR_SUCCESS;
    }

    DWORD Description(const GUID& ClassGuid, const std::string& Key, std::string& Text) override
    {
        Text.clear();
        const SetupClass* Class = FindSetupClass(ClassGuid);
        if (Class == nullptr || !Class->HasDevices())
            return ERROR_NO_SUCH_DEVINST;
        if (Key != BareMachineKey || !Class->WholeMachine) {
            // The subsystem and uevent the scan read come from the run's cache; the attributes are read now.
            SysDevice Device(Key, &FRun.Devices());
            for (rules::NameSource Source : Class->Sources) {
                Text = Source(Device, FRun);
                if (!Text.empty())
                    break;
            }
            // A file of the device read just now shows it is still there; a name from the cache, the
            // hwdb or no name at all does not, so then its directory is asked.
            if (!Device.WasRead() && !Device.Present()) {
                Text.clear();
                return ERROR_NO_SUCH_DEVINST;
            }
        }
        if (Text.empty())
            Text = Class->Generic;
        return ERROR_SUCCESS;
    }

private:
    static std::string MachineKey()
    {
        // The firmware's own record of the machine first (DMI), then the ACPI root, then a device tree.
        for (const auto& [Subsystem, Name] : {std::pair{"dmi", "id"}, std::pair{"acpi", "LNXSYSTM:00"}}) {
            std::string Key = sysfs::FindDevice(Subsystem, Name);
            if (!Key.empty() && SysDevice(Key).Present())
                return Key;
        }
        if (!sysfs::ReadText(DeviceTreeKey, "model").empty())
            return DeviceTreeKey;
        return BareMachineKey;
    }

    rules::RunState FRun;
};

} // namespace

std::unique_ptr<DeviceCatalog> MakeSysfsCatalog(const SysfsCatalogFiles& Files, HwdbQuery Hwdb)
{
    if (!Hwdb)
        Hwdb = [](const std::string& Key, const char* Property) { return udev::HwdbValue(Key, Property); };
    return std::make_unique<SysfsCatalog>(Files, std::move(Hwdb));
}

std::unique_ptr<DeviceCatalog> MakeSysfsCatalog()
{
    return MakeSysfsCatalog(SysfsCatalogFiles{});
}

} // namespace winapi
