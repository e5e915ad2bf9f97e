// A made-up laptop in a umockdev testbed: PCI chipset, USB tree, disks, input, power, CPUs and firmware.
#include "MockLaptop.h"

#include <umockdev.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace {

const char* const Marker = "/sys/devices/virtual/classdevs/mock-marker";

std::string Repeat(char C, std::size_t N)
{
    return std::string(N, C);
}

// A 128-byte EDID base block; with a name, descriptor slot 1 is the monitor name (tag 0xFC).
std::string Edid(const std::string& Name)
{
    std::string Block(128, '\0');
    const unsigned char Header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    Block.replace(0, 8, reinterpret_cast<const char*>(Header), 8);
    Block[54] = 0x1A;  // slot 0: a detailed timing
    Block[55] = 0x36;
    if (!Name.empty()) {
        Block[72 + 3] = static_cast<char>(0xFC);
        std::string Text = Name + "\n";
        Text.resize(13, ' ');
        Block.replace(72 + 5, 13, Text);
    }
    return Block;
}

// A key capability bitmap as sysfs prints it, for a full keyboard: KEY_ESC..KEY_KPDOT and more.
const char* const KeyboardKeys = "1000000000007 ff9f207ac14057ff febeffdfffefffff fffffffffffffffe";
const char* const MouseKeys = "1f0000 0 0 0 0";             // BTN_LEFT..BTN_EXTRA
const char* const PowerButtonKeys = "10000000000000 0";      // KEY_POWER only

}  // namespace

bool UnderUmockdevWrapper()
{
    const char* Preload = std::getenv("LD_PRELOAD");
    return Preload != nullptr && std::strstr(Preload, "libumockdev-preload") != nullptr;
}

MockLaptop::MockLaptop() : FTestbed(umockdev_testbed_new())
{
    gchar* Root = umockdev_testbed_get_root_dir(FTestbed);
    FRoot = Root;
    g_free(Root);
    Build();
}

MockLaptop::~MockLaptop()
{
    g_object_unref(FTestbed);
}

bool MockLaptop::Redirected() const
{
    std::ifstream In(std::string(Marker) + "/purpose");
    std::string Text;
    std::getline(In, Text);
    return Text == "classdevs test bed";
}

std::string MockLaptop::Add(const char* Subsystem, const std::string& Name, const std::string& Parent,
                            const std::vector<std::string>& Attributes, const std::vector<std::string>& Properties)
{
    auto Terminated = [](const std::vector<std::string>& Strings) {
        std::vector<gchar*> Pointers;
        for (const std::string& S : Strings)
            Pointers.push_back(const_cast<gchar*>(S.c_str()));
        Pointers.push_back(nullptr);
        return Pointers;
    };
    std::vector<gchar*> A = Terminated(Attributes);
    std::vector<gchar*> P = Terminated(Properties);
    gchar* Path = umockdev_testbed_add_devicev(FTestbed, Subsystem, Name.c_str(),
                                               Parent.empty() ? nullptr : Parent.c_str(), A.data(), P.data());
    if (Path == nullptr)
        throw std::runtime_error("umockdev could not add " + Name);
    std::string Result = Path;
    g_free(Path);
    return Result;
}

void MockLaptop::Remove(const std::string& Syspath)
{
    umockdev_testbed_remove_device(FTestbed, Syspath.c_str());
}

void MockLaptop::SetBinary(const std::string& Syspath, const char* Name, std::string Value)
{
    umockdev_testbed_set_attribute_binary(FTestbed, Syspath.c_str(), Name, reinterpret_cast<guint8*>(Value.data()),
                                          Value.size());
}

void MockLaptop::Build()
{
    Add("classdevs", "virtual/classdevs/mock-marker", "", {"purpose", "classdevs test bed\n"});

    // Firmware: DMI and the ACPI namespace.
    Add("dmi", "virtual/dmi/id", "", {"sys_vendor", "LENOVO\n", "product_name", "20U9CTO1WW\n"});
    const std::string Acpi = Add("acpi", "LNXSYSTM:00", "", {"hid", "LNXSYSTM\n"});
    const std::string Sybus = Add("acpi", "LNXSYBUS:00", Acpi, {"hid", "LNXSYBUS\n"});
    Add("acpi", "PNP0A08:00", Sybus, {"hid", "PNP0A08\n"});
    Add("acpi", "PNP0C0C:00", Sybus, {"hid", "PNP0C0C\n"});
    const std::string PowerButton = Add("acpi", "LNXPWRBN:00", Acpi, {"hid", "LNXPWRBN\n"});
    const std::string PowerInput = Add("input", "input/input0", PowerButton,
                                       {"name", "Power Button\n", "capabilities/key", PowerButtonKeys,
                                        "capabilities/ev", "3\n"});
    Add("input", "event0", PowerInput, {"capabilities/key", PowerButtonKeys}, {"DEVNAME", "input/event0"});
    const std::string BatteryNode = Add("acpi", "PNP0C0A:00", Sybus, {"hid", "PNP0C0A\n"});
    Add("power_supply", "power_supply/BAT0", BatteryNode,
        {"type", "Battery\n", "model_name", "5B10W13930\n", "status", "Discharging\n"});
    const std::string Adapter = Add("acpi", "ACPI0003:00", Sybus, {"hid", "ACPI0003\n"});
    Add("power_supply", "power_supply/AC", Adapter, {"type", "Mains\n", "online", "1\n"});

    // The chipset.
    const std::string P = "pci0000:00/";
    auto Pci = [&](const std::string& Address, const char* Class, const char* Vendor, const char* Device,
                   const char* Subvendor, const char* Subdevice, const char* Driver,
                   const std::string& Parent = std::string()) {
        char Modalias[128];
        const unsigned long C = std::strtoul(Class, nullptr, 16);
        std::snprintf(Modalias, sizeof Modalias, "pci:v0000%sd0000%ssv0000%ssd0000%sbc%02lXsc%02lXi%02lX\n", Vendor,
                      Device, Subvendor, Subdevice, C >> 16, (C >> 8) & 0xFF, C & 0xFF);
        std::vector<std::string> Properties = {"PCI_SLOT_NAME", Address};
        if (Driver != nullptr) {
            Properties.push_back("DRIVER");
            Properties.push_back(Driver);
        }
        return Add("pci", Parent.empty() ? P + Address : Address, Parent,
                   {"class", std::string(Class) + "\n", "vendor", std::string("0x") + Vendor + "\n", "device",
                    std::string("0x") + Device + "\n", "modalias", Modalias},
                   Properties);
    };
    Pci("0000:00:00.0", "0x060000", "8086", "9B61", "17AA", "2292", nullptr);
    const std::string Gpu = Pci("0000:00:02.0", "0x030000", "8086", "9B41", "17AA", "2292", "i915");
    Pci("0000:00:12.0", "0x118000", "8086", "02F9", "17AA", "2292", nullptr);  // no driver: unknown
    UsbController = Pci("0000:00:14.0", "0x0c0330", "8086", "02ED", "17AA", "2292", "xhci_hcd");
    const std::string Wifi = Pci("0000:00:14.3", "0x028000", "8086", "02F0", "8086", "0074", "iwlwifi");
    const std::string Ahci = Pci("0000:00:17.0", "0x010601", "8086", "02D3", "17AA", "2292", "ahci");
    const std::string Bridge = Pci("0000:00:1d.0", "0x060400", "FFFE", "1234", "0000", "0000", "pcieport");
    const std::string Nvme = Pci("0000:3d:00.0", "0x010802", "144D", "A808", "144D", "A801", "nvme", Bridge);
    Pci("0000:00:1f.0", "0x060100", "8086", "0284", "17AA", "2292", nullptr);
    const std::string Audio = Pci("0000:00:1f.3", "0x040380", "8086", "02C8", "17AA", "2292", "snd_hda_intel");
    Pci("0000:00:1f.4", "0x0c0500", "8086", "02A3", "17AA", "2292", "i801_smbus");

    // Display and its connectors.
    const std::string Card = Add("drm", "drm/card0", Gpu, {"dev", "226:0\n"});
    Add("drm", "card0-eDP-1", Card, {"status", "connected\n", "enabled", "enabled\n"});
    SetBinary(Card + "/card0-eDP-1", "edid", Edid("Panel LP140WF"));
    Add("drm", "card0-DP-1", Card, {"status", "connected\n"});
    SetBinary(Card + "/card0-DP-1", "edid", Edid(""));
    Add("drm", "card0-HDMI-A-1", Card, {"status", "disconnected\n"});

    // USB: two root hubs and the devices behind them.
    auto Usb = [&](const std::string& Name, const std::string& Parent, const char* Vendor, const char* Product,
                   const char* DeviceClass, const char* Interfaces, const std::string& ProductString) {
        std::vector<std::string> Attributes = {"idVendor", std::string(Vendor) + "\n", "idProduct",
                                               std::string(Product) + "\n", "bDeviceClass",
                                               std::string(DeviceClass) + "\n", "bNumInterfaces",
                                               std::string(" ") + Interfaces + "\n"};
        if (!ProductString.empty()) {
            Attributes.push_back("product");
            Attributes.push_back(ProductString + "\n");
        }
        return Add("usb", Name, Parent, Attributes, {"DEVTYPE", "usb_device", "DRIVER", "usb"});
    };
    auto Interface = [&](const std::string& Name, const std::string& Parent, const char* Class,
                         const char* SubClass) {
        return Add("usb", Name, Parent,
                   {"bInterfaceClass", std::string(Class) + "\n", "bInterfaceSubClass", std::string(SubClass) + "\n"},
                   {"DEVTYPE", "usb_interface"});
    };
    const std::string Usb1 = Usb("usb1", UsbController, "1d6b", "0002", "09", "1", "xHCI Host Controller");
    Usb("usb2", UsbController, "1d6b", "0003", "09", "1", "xHCI Host Controller");
    const std::string Hub = Usb("1-1", Usb1, "ffff", "0001", "09", "1", "");
    Usb("1-1.1", Hub, "ffff", "0002", "00", "2", "");
    Usb("1-1.2", Hub, "046d", "c52b", "00", "3", "");
    Usb("1-1.3", Hub, "ffff", "0003", "00", "1", "");

    const std::string KeyboardDevice = Usb("1-2", Usb1, "ffff", "0004", "00", "1", "USB Keyboard");
    const std::string KeyboardInterface = Interface("1-2:1.0", KeyboardDevice, "03", "01");
    const std::string KeyboardInput = Add("input", "input/input5", KeyboardInterface,
                                          {"name", "Chicony USB Keyboard\n", "capabilities/key", KeyboardKeys,
                                           "capabilities/ev", "120013\n"});
    Add("input", "event5", KeyboardInput, {"capabilities/key", KeyboardKeys}, {"DEVNAME", "input/event5"});
    Add("hid", "0003:FFFF:0004.0001", KeyboardInterface, {},
        {"HID_NAME", "Chicony HID Keyboard", "HID_ID", "0003:0000FFFF:00000004", "DRIVER", "hid-generic"});

    const std::string MouseDevice = Usb("1-3", Usb1, "ffff", "0005", "00", "1", "USB Optical Mouse");
    const std::string MouseInterface = Interface("1-3:1.0", MouseDevice, "03", "01");
    const std::string MouseInput = Add("input", "input/input6", MouseInterface,
                                       {"name", "PixArt USB Optical Mouse\n", "capabilities/key", MouseKeys,
                                        "capabilities/rel", "903\n", "capabilities/ev", "17\n"});
    Add("input", "event6", MouseInput, {"capabilities/key", MouseKeys, "capabilities/rel", "903\n"},
        {"DEVNAME", "input/event6"});

    // The mouse's own battery is the mouse's, not a power source of the laptop.
    Add("power_supply", "power_supply/hid-ffff-0005-battery", MouseInterface,
        {"type", "Battery\n", "scope", "Device\n", "model_name", "USB Optical Mouse\n"});

    // A touchpad counts as a mouse; a touch screen (drawn on directly) does not.
    const std::string I2c = Add("platform", "platform/i2c-ELAN0001:00", "", {}, {"DRIVER", "i2c_hid_acpi"});
    Add("input", "input/input7", I2c,
        {"name", "ELAN0001:00 04F3:3140 Touchpad\n", "capabilities/abs", "2e0800000000003\n", "capabilities/key",
         "e520 10000 0 0 0 0\n", "properties", "5\n"});
    const std::string Touch = Add("platform", "platform/i2c-WCOM0001:00", "", {}, {"DRIVER", "i2c_hid_acpi"});
    Add("input", "input/input8", Touch,
        {"name", "Wacom HID Finger\n", "capabilities/abs", "3\n", "capabilities/key", "400 0 0 0 0 0\n",
         "properties", "2\n"});

    Usb("1-4", Usb1, "ffff", "0006", "00", "1", Repeat('x', 600));
    Usb("1-5", Usb1, "ffff", "0007", "00", "1", Repeat('y', 601));
    RemovableStick = Usb("1-6", Usb1, "ffff", "0008", "00", "1", "Removable Stick");
    const std::string Serial = Usb("1-7", Usb1, "0403", "6001", "00", "1", "FT232R USB UART");
    const std::string SerialInterface = Interface("1-7:1.0", Serial, "ff", "ff");
    const std::string SerialPort = Add("usb-serial", "ttyUSB0", SerialInterface, {}, {"DRIVER", "ftdi_sio"});
    Add("tty", "tty/ttyUSB0", SerialPort, {"dev", "188:0\n"});

    // Wireless network, and the loopback interface that is no adapter.
    Add("net", "net/wlp0s20f3", Wifi, {"type", "1\n", "ifindex", "3\n"}, {"INTERFACE", "wlp0s20f3"});
    Add("net", "virtual/net/lo", "", {"type", "772\n", "ifindex", "1\n"}, {"INTERFACE", "lo"});

    // SATA: a hard disk with a partition, an optical drive, an SSD formatted whole.
    auto Scsi = [&](const char* Port, const char* Host, const char* Target, const char* Lun, const char* Vendor,
                    const char* Model, const char* Type) {
        const std::string Ata = Add("ata_port", Port, Ahci, {});
        const std::string HostPath = Add("scsi", Host, Ata, {}, {"DEVTYPE", "scsi_host"});
        const std::string TargetPath = Add("scsi", Target, HostPath, {}, {"DEVTYPE", "scsi_target"});
        return Add("scsi", Lun, TargetPath, {"vendor", Vendor, "model", Model, "type", Type},
                   {"DEVTYPE", "scsi_device", "DRIVER", "sd"});
    };
    const std::string Hdd = Scsi("ata1", "host0", "target0:0:0", "0:0:0:0", "ATA     \n", "WDC WD10EZEX-08W\n", "0\n");
    const std::string Sda = Add("block", "block/sda", Hdd, {"size", "1953525168\n", "dev", "8:0\n", "removable", "0\n"},
                                {"DEVTYPE", "disk"});
    Add("block", "sda1", Sda, {"size", "1953523120\n", "dev", "8:1\n", "partition", "1\n"}, {"DEVTYPE", "partition"});
    const std::string Dvd = Scsi("ata2", "host1", "target1:0:0", "1:0:0:0", "HL-DT-ST\n", "DVDRAM GU90N    \n", "5\n");
    Add("block", "block/sr0", Dvd, {"size", "0\n", "dev", "11:0\n", "removable", "1\n"}, {"DEVTYPE", "disk"});
    const std::string Ssd = Scsi("ata3", "host2", "target2:0:0", "2:0:0:0", "ATA     \n", "Samsung SSD 860 \n", "0\n");
    Add("block", "block/sdb", Ssd, {"size", "500118192\n", "dev", "8:16\n"}, {"DEVTYPE", "disk"});

    // NVMe: controller, namespace, two partitions.
    const std::string Controller = Add("nvme", "nvme/nvme0", Nvme, {"model", "Samsung SSD 970 EVO Plus 1TB            \n"});
    const std::string Namespace = Add("block", "nvme0n1", Controller, {"size", "1953525168\n", "dev", "259:0\n"},
                                      {"DEVTYPE", "disk"});
    Add("block", "nvme0n1p1", Namespace, {"size", "1048576\n", "dev", "259:1\n", "partition", "1\n"},
        {"DEVTYPE", "partition"});
    Add("block", "nvme0n1p2", Namespace, {"size", "1952474079\n", "dev", "259:2\n", "partition", "2\n"},
        {"DEVTYPE", "partition"});

    // Virtual block devices: a loop device (no drive) and a device-mapper volume (a volume).
    Add("block", "virtual/block/loop0", "", {"size", "2048\n", "dev", "7:0\n"}, {"DEVTYPE", "disk"});
    Add("block", "virtual/block/dm-0", "", {"size", "409600\n", "dev", "253:0\n", "dm/name", "cryptswap\n"},
        {"DEVTYPE", "disk"});

    // Sound.
    const std::string Sound = Add("sound", "sound/card0", Audio, {"id", "PCH\n", "number", "0\n"});
    Add("sound", "pcmC0D0p", Sound, {"pcm_class", "generic\n"});

    // Serial ports: one real 8250 UART, one placeholder, and a virtual console with no parent.
    const std::string Uart = Add("platform", "platform/serial8250", "", {}, {"DRIVER", "serial8250"});
    Add("tty", "tty/ttyS0", Uart, {"type", "4\n", "dev", "4:64\n"});
    Add("tty", "tty/ttyS1", Uart, {"type", "0\n", "dev", "4:65\n"});
    Add("tty", "virtual/tty/tty0", "", {"dev", "4:0\n"});

    // Three CPUs; the third is missing from cpuinfo (as if it came online later).
    for (const char* Cpu : {"system/cpu/cpu0", "system/cpu/cpu1", "system/cpu/cpu2"})
        Add("cpu", Cpu, "", {"online", "1\n"});

    CpuInfoPath = FRoot + "/cpuinfo";
    std::ofstream(CpuInfoPath) << "processor\t: 0\nvendor_id\t: GenuineIntel\n"
                                  "model name\t: Intel(R) Core(TM) i7-10510U CPU @ 1.80GHz\n\n"
                                  "processor\t: 1\nvendor_id\t: GenuineIntel\n"
                                  "model name\t: Intel(R) Core(TM) i7-10510U CPU @ 1.80GHz\n\n";
    MountInfoPath = FRoot + "/mountinfo";
    std::ofstream(MountInfoPath) << "22 1 8:16 / / rw,relatime shared:1 - ext4 /dev/sdb rw\n"
                                    "23 22 0:21 / /proc rw,nosuid - proc proc rw\n"
                                    "24 22 259:2 / /home rw,relatime - ext4 /dev/nvme0n1p2 rw\n";
}
