// The device setup classes known on Linux: one row each, written with what only it uses beside it in
// SetupClasses.cpp, the only place that knows the class.
#pragma once

#include "DeviceCatalog.h"
#include "Rules.h"
#include "Sysfs.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace winapi {

struct SetupClass {
    std::string Name;
    GUID Guid;
    std::string Generic; // the description of a member with no name of its own

    // Where its devices are: the subsystems scanned, and what a device of them must be, by its name
    // (Numbered: this prefix and a number, "cpu" for cpu12) and by a test, either or both. Neither: the
    // class is known by name and GUID and has no devices here.
    std::vector<const char*> Subsystems;
    const char* Numbered = nullptr;
    rules::MemberTest IsMember = nullptr;
    // The classes a device both would take goes to: the table says it once, at the row that gives way.
    std::vector<const char*> YieldsTo;
    std::vector<const SetupClass*> YieldsToRows; // the same classes, found in the table once it is made
    // Spares the scan the entries that cannot be members by what their listing tells (their type, on
    // the usb bus); nullptr: every entry is looked at.
    sysfs::ListingFilter Listed = nullptr;
    // How a member is named; nullptr or empty: the generic text.
    rules::NameOf Named = nullptr;

    // A class that finds and names its devices itself, in place of all the above: the usb bus read by
    // name, the machine as its one entry. Describe leaves Text empty for the generic text.
    bool (*List)(DeviceKeys& Keys, rules::RunState& Run) = nullptr; // false when /sys cannot be read
    DWORD (*Describe)(std::string_view Key, rules::RunState& Run, std::string& Text) = nullptr;

    bool HasDevices() const { return Numbered != nullptr || IsMember != nullptr || List != nullptr; }

    // The row's parts, set where the table writes it.
    SetupClass& Scans(std::vector<const char*> Names, rules::MemberTest Test = nullptr);
    SetupClass& NumberedAs(const char* Prefix);
    SetupClass& Yields(std::vector<const char*> Classes);
    SetupClass& Only(sysfs::ListingFilter Filter);
    SetupClass& Names(rules::NameOf How);
    SetupClass& FindsItself(bool (*ListKeys)(DeviceKeys&, rules::RunState&),
                            DWORD (*DescribeKey)(std::string_view, rules::RunState&, std::string&));
};

const std::vector<SetupClass>& SetupClasses();

// The class with this GUID, or nullptr.
const SetupClass* FindSetupClass(const GUID& Guid);

// Whether a device listed under one of the class's subsystems is a member: its name and test say so, and
// no class it yields to takes it.
bool IsMember(const SetupClass& Class, SysDevice& Device, rules::RunState& Run);

// Asked once a device, so written here to be inlined.
inline bool SameGuid(const GUID& A, const GUID& B)
{
    return A.Data1 == B.Data1 && A.Data2 == B.Data2 && A.Data3 == B.Data3 && std::memcmp(A.Data4, B.Data4, 8) == 0;
}

} // namespace winapi
