// A device catalog held in memory, for tests: classes, devices and failures set up by the test itself.
#pragma once

#include <DeviceCatalog.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_catalog {

struct TestDevice {
    std::string Key;
    std::string Description;
    DWORD DescriptionError = ERROR_SUCCESS; // what reading the description fails with, if anything
};

class TestCatalog : public winapi::DeviceCatalog {
public:
    // Adds a class by name; a name may be added more than once, each with its own GUID.
    TestCatalog& AddClass(const std::string& Name, const GUID& Guid);
    TestCatalog& AddDevice(const GUID& ClassGuid, TestDevice Device);
    // Removes a device from the machine: sets made before keep its key, its description is gone.
    TestCatalog& RemoveDevice(const std::string& Key);
    TestCatalog& FailClasses(DWORD Error)
    {
        FClassesError = Error;
        return *this;
    }
    TestCatalog& FailPresentDevices(DWORD Error)
    {
        FDevicesError = Error;
        return *this;
    }

    DWORD Classes(std::vector<winapi::SetupClassName>& Out) const override;
    DWORD PresentDevices(const GUID& ClassGuid, std::vector<std::string>& Devices) override;
    DWORD Description(const GUID& ClassGuid, const std::string& Device, std::string& Text) override;

    int DescriptionReads() const { return FDescriptionReads; }

private:
    std::vector<winapi::SetupClassName> FClasses;
    std::vector<std::pair<GUID, TestDevice>> FDevices;
    DWORD FClassesError = ERROR_SUCCESS;
    DWORD FDevicesError = ERROR_SUCCESS;
    int FDescriptionReads = 0;
};

// Installs a TestCatalog for one test and puts the previous catalog back afterwards.
class ScopedCatalog {
public:
    ScopedCatalog();
    ~ScopedCatalog();
    ScopedCatalog(const ScopedCatalog&) = delete;
    ScopedCatalog& operator=(const ScopedCatalog&) = delete;
    TestCatalog& operator*() { return *FCatalog; }
    TestCatalog* operator->() { return FCatalog; }

private:
    TestCatalog* FCatalog;
    std::unique_ptr<winapi::DeviceCatalog> FPrevious;
};

bool SameGuid(const GUID& A, const GUID& B);

} // namespace testing_catalog
