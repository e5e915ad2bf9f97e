// Made-up USB trees of any size as umockdev testbeds: controllers, root hubs, hubs, devices and their interfaces.
#pragma once

#include <cstddef>
#include <string>

typedef struct _UMockdevTestbed UMockdevTestbed;

// The shape of a generated tree: what the listing of the USB class must show for it.
struct UsbTree {
    std::size_t Controllers = 0; // xHCI PCI functions, each with one root hub
    std::size_t UsbDevices = 0;  // root hubs, hubs and devices: every usb_device
    std::size_t Interfaces = 0;  // usb_interface entries, in the usb subsystem too
    std::size_t Members() const { return Controllers + UsbDevices; }
};

// The tree of Devices usb_devices (Devices >= 1) in umockdev's record format (P:, E:, A: records,
// parents before children). Hubs and devices come with and without product strings, with IDs the hwdb
// knows and with IDs it does not. Deterministic: the same Devices give the same text.
std::string UsbTreeRecords(std::size_t Devices, UsbTree& Shape);

// Beside a plain tree of Devices usb_devices, the devices other classes scan, for the listings of Net,
// DiskDrive and Volume: Devices / 2 virtual network interfaces, and Devices / 5 SATA disks with two
// partitions each.
struct OtherClasses {
    std::size_t NetInterfaces = 0; // all virtual: Net lists none of them
    std::size_t Disks = 0;
    std::size_t Partitions = 0;
};
std::string OtherClassRecords(std::size_t Devices, OtherClasses& Shape);

// One generated tree of Devices usb_devices, and a marker device that names it, in place as /sys for
// the process while it lives.
class BenchTree {
public:
    explicit BenchTree(std::size_t Devices);
    virtual ~BenchTree() = default;
    BenchTree(const BenchTree&) = delete;
    BenchTree& operator=(const BenchTree&) = delete;

    const UsbTree& Shape() const { return FShape; }
    // The other classes' devices: none but in a plain tree.
    const OtherClasses& Others() const { return FOthers; }
    // Whether /sys is this tree's: its marker device, naming its size, reads back through /sys.
    bool Redirected() const;

protected:
    // The marker and the tree, in umockdev's record format; fills in the shape.
    std::string Records(std::size_t Devices);
    OtherClasses FOthers;

private:
    UsbTree FShape;
    std::string FPurpose;
};

// Through umockdev: a testbed (its records written first to Dir/usb-<Devices>.umockdev). Under
// umockdev-wrapper, libudev and /sys then see only it, at the cost of the preload in every file call.
class UsbTestbed : public BenchTree {
public:
    UsbTestbed(std::size_t Devices, const std::string& Dir);
    ~UsbTestbed() override;

private:
    UMockdevTestbed* FTestbed;
};

// As plain files: the tree written out as sysfs lays a tree out (a folder per device with its
// attributes and uevent, its subsystem and driver links, its entry under /sys/bus/<subsystem>/devices),
// in Dir/plain-<Devices>, and bound over /sys. Needs a mount namespace of the process's own
// (EnterPrivateMounts) and no umockdev: every call then goes to the kernel alone.
class PlainUsbTree : public BenchTree {
public:
    PlainUsbTree(std::size_t Devices, const std::string& Dir);
    ~PlainUsbTree() override;

private:
    std::string FRoot;
};

// Gives the process a mount namespace of its own, private all through, so that a tree bound over
// /sys is seen by it alone and goes with it. Needs root; false with the reason in Why.
bool EnterPrivateMounts(std::string& Why);

// Whether umockdev's preload library is in the process (the program runs under umockdev-wrapper).
bool UnderUmockdevWrapper();
