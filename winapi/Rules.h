// Which Linux devices belong to a setup class, and how each is described: the rules behind the udev catalog.
#pragma once

#include "SetupClasses.h"
#include "Udev.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace winapi::rules {

// What a scan reads once for all devices rather than once per device.
struct ScanState {
    std::set<std::string> MountedDevices;  // "major:minor" of every mounted block device
};

struct DescribeState {
    const std::map<unsigned long, std::string>* CpuModels = nullptr;  // "model name" by processor number
};

// The subsystems to scan for the class's devices (empty for classes without devices here).
std::vector<const char*> Subsystems(DeviceRule Rule);

bool IsMember(DeviceRule Rule, udev_device* Device, const ScanState& State);

// The most specific name known for a member; empty when only the class's generic text is left.
std::string Describe(DeviceRule Rule, udev_device* Device, const DescribeState& State);

// Pieces both sides use.
bool PciClass(udev_device* Device, unsigned long& Class);  // 0xCCSSPP
bool IsUsbDevice(udev_device* Device);
bool IsUsbInterface(udev_device* Device, unsigned long Class, long SubClass = -1);
bool IsVirtual(udev_device* Device);  // under /sys/devices/virtual/

// "model name" of every processor in a /proc/cpuinfo text (x86 names them; other architectures may not).
std::map<unsigned long, std::string> ParseCpuModels(const std::string& CpuInfo);
// "major:minor" of every mount in a /proc/self/mountinfo text.
std::set<std::string> ParseMountedDevices(const std::string& MountInfo);
// The monitor name of an EDID block (display descriptor 0xFC), empty when it has none.
std::string EdidMonitorName(const std::string& Edid);

}  // namespace winapi::rules
