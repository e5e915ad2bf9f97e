// A device catalog that changes itself while a click reads it.
#include "ChangingCatalog.h"

#include <algorithm>
#include <cstring>

namespace {

bool Same(const GUID& A, const GUID& B)
{
    return std::memcmp(&A, &B, sizeof(GUID)) == 0;
}

} // namespace

ChangingCatalog& ChangingCatalog::AddClass(const std::string& Name, const GUID& Guid)
{
    FClasses.push_back({Name, Guid});
    return *this;
}

ChangingCatalog& ChangingCatalog::AddDevice(const GUID& ClassGuid, const std::string& Key,
                                            const std::string& Description)
{
    FDevices.push_back({ClassGuid, Key, Description});
    return *this;
}

void ChangingCatalog::RemoveDevice(const std::string& Key)
{
    FDevices.erase(std::remove_if(FDevices.begin(), FDevices.end(), [&](const Device& D) { return D.Key == Key; }),
                   FDevices.end());
}

void ChangingCatalog::RemoveClass(const GUID& Guid)
{
    FClasses.erase(std::remove_if(FClasses.begin(), FClasses.end(),
                                  [&](const winapi::SetupClassName& C) { return Same(C.Guid, Guid); }),
                   FClasses.end());
    FDevices.erase(
        std::remove_if(FDevices.begin(), FDevices.end(), [&](const Device& D) { return Same(D.ClassGuid, Guid); }),
        FDevices.end());
}

DWORD ChangingCatalog::Classes(std::vector<winapi::SetupClassName>& Out) const
{
    Out = FClasses;
    return ERROR_SUCCESS;
}

DWORD ChangingCatalog::PresentDevices(const GUID& ClassGuid, std::vector<std::string>& Devices)
{
    Devices.clear();
    for (const Device& D : FDevices)
        if (Same(D.ClassGuid, ClassGuid))
            Devices.push_back(D.Key);
    if (AfterPresentDevices)
        AfterPresentDevices(*this);
    return ERROR_SUCCESS;
}

DWORD ChangingCatalog::Description(const GUID& ClassGuid, const std::string& Key, std::string& Text)
{
    if (BeforeDescription)
        BeforeDescription(*this, Key);
    for (const Device& D : FDevices) {
        if (Same(D.ClassGuid, ClassGuid) && D.Key == Key) {
            Text = D.Description;
            return ERROR_SUCCESS;
        }
    }
    return ERROR_NO_SUCH_DEVINST;
}
