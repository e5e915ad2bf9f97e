// A device catalog held in memory, for tests.
#include "TestCatalog.h"

#include <algorithm>
#include <cstring>

namespace testing_catalog {

bool SameGuid(const GUID& A, const GUID& B)
{
    return std::memcmp(&A, &B, sizeof(GUID)) == 0;
}

TestCatalog& TestCatalog::AddClass(const std::string& Name, const GUID& Guid)
{
    FClasses.push_back({Name, Guid});
    return *this;
}

TestCatalog& TestCatalog::AddDevice(const GUID& ClassGuid, TestDevice Device)
{
    FDevices.emplace_back(ClassGuid, std::move(Device));
    return *this;
}

TestCatalog& TestCatalog::RemoveDevice(const std::string& Key)
{
    FDevices.erase(
        std::remove_if(FDevices.begin(), FDevices.end(), [&](const auto& Entry) { return Entry.second.Key == Key; }),
        FDevices.end());
    return *this;
}

DWORD TestCatalog::Classes(std::vector<winapi::SetupClassName>& Out) const
{
    if (FClassesError != ERROR_SUCCESS)
        return FClassesError;
    Out = FClasses;
    return ERROR_SUCCESS;
}

DWORD TestCatalog::PresentDevices(const GUID& ClassGuid, std::vector<std::string>& Devices)
{
    if (FDevicesError != ERROR_SUCCESS)
        return FDevicesError;
    Devices.clear();
    for (const auto& [Guid, Device] : FDevices)
        if (SameGuid(Guid, ClassGuid))
            Devices.push_back(Device.Key);
    return ERROR_SUCCESS;
}

DWORD TestCatalog::Description(const GUID& ClassGuid, const std::string& Key, std::string& Text)
{
    ++FDescriptionReads;
    for (const auto& [Guid, Device] : FDevices) {
        if (!SameGuid(Guid, ClassGuid) || Device.Key != Key)
            continue;
        if (Device.DescriptionError != ERROR_SUCCESS)
            return Device.DescriptionError;
        Text = Device.Description;
        return ERROR_SUCCESS;
    }
    return ERROR_NO_SUCH_DEVINST;
}

ScopedCatalog::ScopedCatalog()
{
    auto Catalog = std::make_unique<TestCatalog>();
    FCatalog = Catalog.get();
    FPrevious = winapi::InstallCatalog(std::move(Catalog));
}

ScopedCatalog::~ScopedCatalog()
{
    winapi::InstallCatalog(std::move(FPrevious));
}

} // namespace testing_catalog
