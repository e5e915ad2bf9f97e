// A made-up laptop in a umockdev testbed: PCI chipset, USB tree, disks, input, power, CPUs and firmware.
#pragma once

#include <string>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;

class MockLaptop {
public:
    MockLaptop();
    ~MockLaptop();
    MockLaptop(const MockLaptop&) = delete;
    MockLaptop& operator=(const MockLaptop&) = delete;

    // Whether /sys is the testbed's: a device that only the testbed has is readable through /sys.
    bool Redirected() const;

    // Adds a device; Attributes and Properties alternate names and values. Gives its sysfs path.
    std::string Add(const char* Subsystem, const std::string& Name, const std::string& Parent,
                    const std::vector<std::string>& Attributes, const std::vector<std::string>& Properties = {});
    void Remove(const std::string& Syspath);

    // The /proc files the catalog reads, written for this machine (umockdev does not redirect /proc).
    std::string CpuInfoPath;
    std::string MountInfoPath;

    std::string RemovableStick;  // a USB device a test may unplug
    std::string UsbController;

private:
    void Build();
    void SetBinary(const std::string& Syspath, const char* Name, std::string Value);
    UMockdevTestbed* FTestbed;
    std::string FRoot;
};

// Whether the process runs under umockdev-wrapper (its preload library is loaded).
bool UnderUmockdevWrapper();
