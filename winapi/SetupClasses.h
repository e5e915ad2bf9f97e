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
    // One entry for the machine itself rather than a scan (the Computer class).
    bool WholeMachine = false;

    bool HasDevices() const { return IsMember != nullptr || WholeMachine; }
};

const std::vector<SetupClass>& SetupClasses();

// The class with this GUID, or nullptr.
const SetupClass* FindSetupClass(const GUID& Guid);

bool SameGuid(const GUID& A, const GUID& B);

} // namespace winapi
