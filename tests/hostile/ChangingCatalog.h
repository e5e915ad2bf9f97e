// A device catalog that changes itself while a click reads it: hooks run inside its own calls.
#pragma once

#include <DeviceCatalog.h>

#include <functional>
#include <string>
#include <vector>

class ChangingCatalog : public winapi::DeviceCatalog {
public:
    struct Device {
        GUID ClassGuid;
        std::string Key;
        std::string Description;
    };

    ChangingCatalog& AddClass(const std::string& Name, const GUID& Guid);
    ChangingCatalog& AddDevice(const GUID& ClassGuid, const std::string& Key, const std::string& Description);
    void RemoveDevice(const std::string& Key);
    // The class and all its devices leave the machine.
    void RemoveClass(const GUID& Guid);

    // Run inside PresentDevices, after the devices were listed; and inside Description, before the
    // device is looked up (with the key being read).
    std::function<void(ChangingCatalog&)> AfterPresentDevices;
    std::function<void(ChangingCatalog&, std::string_view Key)> BeforeDescription;

    DWORD Classes(std::vector<winapi::SetupClassName>& Out) const override;
    DWORD PresentDevices(const GUID& ClassGuid, std::vector<std::string>& Devices) override;
    DWORD Description(const GUID& ClassGuid, const std::string& Device, std::string& Text) override;

private:
    std::vector<winapi::SetupClassName> FClasses;
    std::vector<Device> FDevices;
};
