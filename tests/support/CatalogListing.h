// A class as the current device catalog lists and describes it, for the tests of the catalog itself: the
// description of each member in the listing's order, up to the first error. What the window shows of a
// class comes from its own click instead (Form1Lines.h).
#pragma once

#include <DeviceCatalog.h>

#include <string>
#include <vector>

struct TCatalogListing {
    std::vector<std::string> Lines;
    DWORD Error = ERROR_SUCCESS; // what stopped the listing; ERROR_NOT_FOUND for a name no class bears

    bool Ok() const { return Error == ERROR_SUCCESS; }
};

inline TCatalogListing ListCatalog(const char* ClassName)
{
    TCatalogListing Result;
    winapi::DeviceCatalog& Catalog = winapi::CurrentCatalog();
    std::vector<winapi::SetupClassName> Classes;
    if ((Result.Error = Catalog.Classes(Classes)) != ERROR_SUCCESS)
        return Result;
    const winapi::SetupClassName* Class = nullptr;
    for (const winapi::SetupClassName& Known : Classes)
        if (Known.Name == ClassName)
            Class = &Known;
    if (Class == nullptr) {
        Result.Error = ERROR_NOT_FOUND;
        return Result;
    }
    std::vector<std::string> Devices;
    if ((Result.Error = Catalog.PresentDevices(Class->Guid, Devices)) != ERROR_SUCCESS)
        return Result;
    for (const std::string& Device : Devices) {
        std::string Text;
        if ((Result.Error = Catalog.Description(Class->Guid, Device, Text)) != ERROR_SUCCESS)
            return Result;
        Result.Lines.push_back(Text);
    }
    return Result;
}
