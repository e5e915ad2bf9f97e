// The device catalog over sysfs and the udev hwdb: classes from the table, devices from a scan of sysfs.
#include "SysfsCatalog.h"

#include "Device.h"
#include "Rules.h"
#include "SetupClasses.h"
#include "Sysfs.h"
#include "Udev.h"

namespace winapi {

namespace {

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

    DWORD PresentDevices(const GUID& ClassGuid, DeviceKeys& Devices) override
    {
        Devices.clear();
        const SetupClass* Class = Find(ClassGuid);
        if (Class == nullptr || !Class->HasDevices())
            return ERROR_SUCCESS;
        FRun.NewRun();
        if (Class->List != nullptr)
            return Class->List(Devices, FRun) ? ERROR_SUCCESS : ERROR_NOT_FOUND;
        sysfs::DeviceListing Candidates;
        if (!sysfs::ListDevices(Class->Subsystems, Candidates, Class->Listed))
            return ERROR_NOT_FOUND;
        SysDevice Device{std::string()};
        for (const sysfs::ListedDevice& Candidate : Candidates.Devices) {
            Device.Reset(Candidate.Syspath);
            Device.KnowSubsystem(Candidate.Subsystem);
            if (Candidate.Devtype != nullptr)
                Device.KnowDevtype(Candidate.Devtype);
            // The listing has just seen the device; one that leaves before it is described gives the
            // description's error then.
            if (IsMember(*Class, Device, FRun))
                Devices.push_back(Device.Path());
        }
        return ERROR_SUCCESS;
    }

    DWORD Description(const GUID& ClassGuid, std::string_view Key, std::string& Text) override
    {
        Text.clear();
        const SetupClass* Class = Find(ClassGuid);
        if (Class == nullptr || !Class->HasDevices())
            return ERROR_NO_SUCH_DEVINST;
        if (Class->Describe != nullptr) {
            const DWORD Error = Class->Describe(Key, FRun, Text);
            if (Error != ERROR_SUCCESS) {
                Text.clear();
                return Error;
            }
        } else {
            // Read now, the device's subsystem and uevent too.
            SysDevice Device{std::string(Key)};
            if (Class->Named != nullptr)
                Text = Class->Named(Device, FRun);
            // A file of the device read just now shows it is still there; a name from the hwdb, from its
            // subsystem link or no name at all does not, so then its directory is asked.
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
    // The class of a GUID; a run asks for the same one for every device, so the last is kept at hand.
    const SetupClass* Find(const GUID& ClassGuid)
    {
        if (FLast == nullptr || !SameGuid(FLast->Guid, ClassGuid))
            FLast = FindSetupClass(ClassGuid);
        return FLast;
    }

    rules::RunState FRun;
    const SetupClass* FLast = nullptr;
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
