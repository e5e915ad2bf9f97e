// The device catalog read through libudev: classes from the table, devices from a scan of sysfs.
#include "UdevCatalog.h"

#include "Rules.h"
#include "SetupClasses.h"
#include "Sysfs.h"
#include "Udev.h"

#include <map>
#include <mutex>

namespace winapi {

namespace {

// Without DMI, ACPI or a device tree there is still a machine; this key stands for it.
const char* const BareMachineKey = "machine";
const char* const DeviceTreeKey = "/sys/firmware/devicetree/base";

class UdevCatalog : public DeviceCatalog {
public:
    explicit UdevCatalog(UdevCatalogFiles Files) : FFiles(std::move(Files)) {}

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
        if (Class == nullptr || Class->Rule == DeviceRule::None)
            return ERROR_SUCCESS;
        if (udev::Context() == nullptr)
            return ERROR_NOT_ENOUGH_MEMORY;
        if (Class->Rule == DeviceRule::Computer) {
            Devices.push_back(ComputerKey());
            return ERROR_SUCCESS;
        }

        rules::ScanState State;
        if (Class->Rule == DeviceRule::Volume) {
            std::string MountInfo;
            if (sysfs::ReadFile(FFiles.MountInfo, MountInfo, sysfs::ProcFileLimit))
                State.MountedDevices = rules::ParseMountedDevices(MountInfo);
        }
        if (Class->Rule == DeviceRule::Processor)
            LoadCpuModels();

        std::vector<std::string> Candidates;
        if (!udev::Scan(rules::Subsystems(Class->Rule), Candidates))
            return ERROR_NOT_FOUND;
        for (const std::string& Syspath : Candidates) {
            udev::Device Device = udev::Open(Syspath);
            // A device that left between the scan and now is simply not present.
            if (Device && rules::IsMember(Class->Rule, Device.get(), State))
                Devices.push_back(Syspath);
        }
        return ERROR_SUCCESS;
    }

    DWORD Description(const GUID& ClassGuid, const std::string& Key, std::string& Text) override
    {
        const SetupClass* Class = FindSetupClass(ClassGuid);
        if (Class == nullptr || Class->Rule == DeviceRule::None)
            return ERROR_NO_SUCH_DEVINST;
        if (Class->Rule == DeviceRule::Computer)
            return ComputerDescription(*Class, Key, Text);

        udev::Device Device = udev::Open(Key);
        if (!Device)
            return ERROR_NO_SUCH_DEVINST;
        rules::DescribeState State;
        std::lock_guard<std::mutex> Guard(FCpuLock);
        if (Class->Rule == DeviceRule::Processor && !FCpuModelsLoaded)
            LoadCpuModelsLocked();
        State.CpuModels = &FCpuModels;
        Text = rules::Describe(Class->Rule, Device.get(), State);
        if (Text.empty())
            Text = Class->Generic;
        return ERROR_SUCCESS;
    }

private:
    static std::string ComputerKey()
    {
        // The firmware's own record of the machine first (DMI), then the ACPI root, then a device tree.
        for (const auto& [Subsystem, Name] : {std::pair{"dmi", "id"}, std::pair{"acpi", "LNXSYSTM:00"}}) {
            udev_device* Device = udev_device_new_from_subsystem_sysname(udev::Context(), Subsystem, Name);
            if (Device != nullptr) {
                std::string Key = udev::Syspath(Device);
                udev_device_unref(Device);
                return Key;
            }
        }
        if (!sysfs::Text(DeviceTreeKey, "model").empty())
            return DeviceTreeKey;
        return BareMachineKey;
    }

    static DWORD ComputerDescription(const SetupClass& Class, const std::string& Key, std::string& Text)
    {
        Text.clear();
        if (Key == DeviceTreeKey) {
            Text = sysfs::Text(DeviceTreeKey, "model");
        } else if (Key != BareMachineKey) {
            udev::Device Device = udev::Open(Key);
            if (!Device)
                return ERROR_NO_SUCH_DEVINST;
            if (udev::Subsystem(Device.get()) == "dmi") {
                const std::string Vendor = sysfs::Text(Key, "sys_vendor");
                const std::string Product = sysfs::Text(Key, "product_name");
                Text = Vendor.empty() || Product.compare(0, Vendor.size(), Vendor) == 0 ? Product
                       : Product.empty()                                               ? Vendor
                                                                                       : Vendor + " " + Product;
            }
        }
        if (Text.empty())
            Text = Class.Generic;
        return ERROR_SUCCESS;
    }

    void LoadCpuModels()
    {
        std::lock_guard<std::mutex> Guard(FCpuLock);
        LoadCpuModelsLocked();
    }

    // Read once per set of processors rather than once per processor: the file grows with their number.
    void LoadCpuModelsLocked()
    {
        std::string CpuInfo;
        FCpuModels.clear();
        if (sysfs::ReadFile(FFiles.CpuInfo, CpuInfo, sysfs::ProcFileLimit))
            FCpuModels = rules::ParseCpuModels(CpuInfo);
        FCpuModelsLoaded = true;
    }

    UdevCatalogFiles FFiles;
    std::mutex FCpuLock;
    std::map<unsigned long, std::string> FCpuModels;
    bool FCpuModelsLoaded = false;
};

}  // namespace

std::unique_ptr<DeviceCatalog> MakeUdevCatalog(const UdevCatalogFiles& Files)
{
    return std::make_unique<UdevCatalog>(Files);
}

std::unique_ptr<DeviceCatalog> MakeUdevCatalog()
{
    return MakeUdevCatalog(UdevCatalogFiles{});
}

}  // namespace winapi
