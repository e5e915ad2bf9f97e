// The device setup classes known on Linux: one row each, written with what only it uses beside it in
// ClassTable.cpp, the only place that knows the class.
#pragma once

#include "RunState.h"
#include "SharedRules.h"

#include <windows.h>

#include <string>
#include <vector>

namespace winapi {

struct SetupClass;

// A class's devices as their sysfs paths, in the kernel's order; false when /sys cannot be read.
using ListMembers = bool (*)(const SetupClass& Class, RunState& Run, std::vector<std::string>& Paths);
// The description of one of them into Text, empty for the class's generic text; ERROR_NO_SUCH_DEVINST
// when it is gone.
using DescribeMember = DWORD (*)(const SetupClass& Class, const std::string& Path, RunState& Run, std::string& Text);

struct SetupClass {
    std::string Name;
    GUID Guid;
    std::string Generic; // the description of a member with no name of its own

    // How its devices are found and named; nullptr: the class is known by name and GUID and has no
    // devices here. Most rows scan subsystems (Scans); the usb bus and the machine itself find theirs.
    ListMembers List = nullptr;
    DescribeMember Describe = nullptr;

    // What the subsystem scan reads: the subsystems, and what a device of them must be, by its name
    // (Numbered: this prefix and a number, "cpu" for cpu12) and by a test, either or both; how a
    // member is named (nullptr or empty: the generic text).
    std::vector<const char*> Subsystems;
    const char* Numbered = nullptr;
    rules::MemberTest IsMember = nullptr;
    rules::NameOf Named = nullptr;

    // The row's parts, set where the table writes it.
    SetupClass& Scans(std::vector<const char*> Names, rules::MemberTest Test = nullptr);
    SetupClass& NumberedAs(const char* Prefix);
    // Lists the row's members some other way, named as the scan names them.
    SetupClass& ListedBy(ListMembers How);
    SetupClass& Names(rules::NameOf How);
    SetupClass& FindsItself(ListMembers ListDevices, DescribeMember DescribeDevice);
};

const std::vector<SetupClass>& SetupClasses();

// The class with this GUID, or nullptr.
const SetupClass* FindSetupClass(const GUID& Guid);

} // namespace winapi
