// A machine of the test fixtures in a umockdev testbed: machines/<name>.umockdev, with what goes with it
// where it has them: its /proc files (machines/<name>.cpuinfo, .mountinfo, .asound/), udev's database
// and by-label links (.udev, .by-label) and the hwdb names of its IDs (.hwdb).
#pragma once

#include <SysfsCatalog.h>

#include <string>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;

class TestMachine {
public:
    explicit TestMachine(const std::string& Name);
    virtual ~TestMachine();
    TestMachine(const TestMachine&) = delete;
    TestMachine& operator=(const TestMachine&) = delete;

    // Whether /sys is the testbed's: a device that only the testbed has is readable through /sys.
    bool Redirected() const;

    // Adds a device; Attributes and Properties alternate names and values. Gives its sysfs path.
    std::string Add(const char* Subsystem, const std::string& Name, const std::string& Parent,
                    const std::vector<std::string>& Attributes, const std::vector<std::string>& Properties = {});
    void Remove(const std::string& Syspath);
    // Writes a binary attribute of the device at Syspath (its bytes as they stand, NULs too).
    void SetBinary(const std::string& Syspath, const char* Name, const std::string& Bytes);

    // The sysfs catalog over this machine: its /proc files, and its own hwdb names when it has them.
    winapi::SysfsCatalogFiles Files() const;
    winapi::HwdbQuery Hwdb() const;

    // The /proc files the catalog reads (umockdev does not redirect /proc): the machine's own, else
    // empty files; its /proc/asound, udev database and /dev/disk/by-label, else folders that are not there
    // or are empty.
    std::string CpuInfoPath;
    std::string MountInfoPath;
    std::string AsoundPath;
    std::string UdevDataPath;
    std::string DiskByLabelPath;

private:
    UMockdevTestbed* FTestbed;
    std::string FRoot;
    winapi::HwdbQuery FHwdb;
};

// The made-up laptop: PCI chipset, USB tree, disks, input, power, CPUs and firmware.
class MockLaptop : public TestMachine {
public:
    MockLaptop() : TestMachine("laptop") {}

    const std::string RemovableStick = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-6"; // a test may unplug it
    const std::string UsbController = "/sys/devices/pci0000:00/0000:00:14.0";
};

// Whether the process runs under umockdev-wrapper (its preload library is loaded).
bool UnderUmockdevWrapper();
