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

// A testbed holding one generated tree (written first to Dir/usb-<Devices>.umockdev), active for the
// process while it lives: under umockdev-wrapper, libudev and /sys then see only it.
class UsbTestbed {
public:
    UsbTestbed(std::size_t Devices, const std::string& Dir);
    ~UsbTestbed();
    UsbTestbed(const UsbTestbed&) = delete;
    UsbTestbed& operator=(const UsbTestbed&) = delete;

    const UsbTree& Shape() const { return FShape; }
    const std::string& RecordFile() const { return FRecordFile; }

    // Whether /sys is this testbed's: its marker device, naming its size, reads back through /sys.
    bool Redirected() const;

private:
    UMockdevTestbed* FTestbed;
    UsbTree FShape;
    std::string FRecordFile;
    std::string FPurpose;
};

// Whether umockdev's preload library is in the process (the program runs under umockdev-wrapper).
bool UnderUmockdevWrapper();
