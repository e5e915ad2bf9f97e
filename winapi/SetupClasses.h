// The device setup classes known on Linux: one row each, the only place that knows the class.
#pragma once

#include "Rules.h"
#include "Sysfs.h"

#include <windows.h>

#include <string>
#include <vector>

namespace winapi {

struct SetupClass {
    std::string Name;
    GUID Guid;
    // Where its devices are: the subsystems scanned and the test each device of them must pass. No test:
    // the class is known by name and GUID and has no devices here.
    std::vector<const char*> Subsystems;
    rules::MemberTest IsMember = nullptr;
    // How a member is named: the first source with something to say, else the generic text.
    std::vector<rules::NameSource> Sources;
    std::string Generic;
    // Spares the scan the entries that cannot be members by what their listing tells (their type, on
    // the usb bus); nullptr: every entry is tested.
    sysfs::ListingFilter Listed = nullptr;
    // A class that finds and names its devices itself, in place of the scan and the sources: the usb
    // bus read by name, the machine as its one entry. Describe leaves Text empty for the generic text.
    bool (*List)(std::vector<std::string>& Keys) = nullptr; // false when /sys cannot be read
    DWORD (*Describe)(const std::string& Key, rules::RunState& Run, std::string& Text) = nullptr;

    bool HasDevices() const { return IsMember != nullptr || List != nullptr; }
};

const std::vector<SetupClass>& SetupClasses();

// The class with this GUID, or nullptr.
const SetupClass* FindSetupClass(const GUID& Guid);

bool SameGuid(const GUID& A, const GUID& B);

} // namespace winapi
