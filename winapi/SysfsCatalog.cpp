// The device catalog over sysfs and the udev hwdb: classes from the table, devices as each row finds them.
#include "SysfsCatalog.h"

#include "ClassTable.h"
#include "Hwdb.h"

namespace winapi {

namespace {

class SysfsCatalog : public DeviceCatalog {
public:
    SysfsCatalog(SysfsCatalogFiles Files, HwdbQuery Hwdb) : FState(std::move(Hwdb)), FRun(std::move(Files), FState) {}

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
        if (Class == nullptr || Class->List == nullptr)
            return ERROR_SUCCESS;
        FRun.NewRun();
        return Class->List(*Class, FRun, Devices) ? ERROR_SUCCESS : ERROR_NOT_FOUND;
    }

    DWORD Description(const GUID& ClassGuid, const std::string& Device, std::string& Text) override
    {
        Text.clear();
        const SetupClass* Class = FindSetupClass(ClassGuid);
        if (Class == nullptr || Class->Describe == nullptr)
            return ERROR_NO_SUCH_DEVINST;
        if (const DWORD Error = Class->Describe(*Class, Device, FRun, Text); Error != ERROR_SUCCESS) {
            Text.clear();
            return Error;
        }
        if (Text.empty())
            Text = Class->Generic;
        return ERROR_SUCCESS;
    }

private:
    CatalogState FState;
    RunState FRun;
};

} // namespace

std::unique_ptr<DeviceCatalog> MakeSysfsCatalog(const SysfsCatalogFiles& Files, HwdbQuery Hwdb)
{
    if (!Hwdb)
        Hwdb = [](const std::string& Key, const char* Property) { return udev::HwdbValue(Key, Property); };
    return std::make_unique<SysfsCatalog>(Files, std::move(Hwdb));
}

} // namespace winapi
