// Imaging: cameras, scanners and still cameras, and portable media devices (phones and players seen as
// media, cameras for picture transfer).
#include "Families.h"

#include "DeviceTree.h"
#include "Parse.h"
#include "SharedRules.h"
#include "Sysfs.h"

#include <optional>

namespace winapi::rules {

namespace {

// Camera: one entry per camera; a capture device exposes further nodes (metadata) with higher indexes.
// Memory-to-memory nodes (codecs, scalers, ISPs that read from memory) have an index 0 too, and no
// attribute in sysfs tells them from a capture node: a camera is a USB video interface's node, one whose
// device receives from a sensor through the device tree's graph, which no memory-to-memory device has, or
// one its driver registers with no device at all (the Raspberry Pi's camera through its firmware, whose
// codec and ISP nodes have theirs).

constexpr unsigned long UsbVideoClass = 0x0E;

bool IsCamera(SysDevice& Device, RunState&)
{
    unsigned long long Index = 1;
    if (!parse::IsNumbered(Device.Name(), "video") || !Device.ReadDecimal("index", Index) || Index != 0)
        return false;
    std::optional<SysDevice> Up = Device.Parent();
    return !Up || IsUsbInterface(*Up, UsbVideoClass) || devicetree::HasRemoteEndpoint(*Up);
}

// The sensor at the other end of the graph, by its node's compatible ("Sony imx219"); else the node's
// own name, where uvcvideo's placeholder for a camera without strings ("UVC Camera (046d:0825)") gives
// way to its USB device's name.
std::string CameraName(SysDevice& Device, RunState& Run)
{
    if (std::optional<SysDevice> Up = Device.Parent())
        if (std::string Sensor = devicetree::RemoteName(*Up); !Sensor.empty())
            return Sensor;
    std::string Name = Device.ReadText("name");
    if (Name.rfind("UVC Camera (", 0) == 0) {
        std::string Usb = UsbBusName(Device, Run);
        if (!Usb.empty())
            return Usb;
    }
    return Name;
}

// Image: USB still image interfaces (cameras and scanners for picture transfer), served from user space.

bool IsStillImage(SysDevice& Device, RunState&)
{
    return IsUsbInterface(Device, 0x06);
}

// WPD: media players (MTP) and cameras for PTP, as the hwdb files of the desktop's MTP and camera
// libraries mark them under the device's IDs: no running udev is needed to ask. A device the hwdb does
// not mark is none, and without those files the class is empty. The portable device is the device's
// function, its first interface of still image (06) or vendor class (FF); the USB device stays USB's.

bool IsMarkedPortable(SysDevice& Device, RunState& Run)
{
    unsigned long Vendor = 0;
    unsigned long Product = 0;
    if (!IsUsbDevice(Device) || !UsbIds(Device, Vendor, Product))
        return false;
    const std::string Key = parse::UsbHwdbKey(static_cast<std::uint32_t>(Vendor << 16 | Product));
    for (const char* Mark : {"ID_MEDIA_PLAYER", "ID_GPHOTO2"}) {
        const std::string& Value = Run.Hwdb(Key, Mark);
        if (!Value.empty() && Value != "0")
            return true;
    }
    return false;
}

bool IsPortableFunction(SysDevice& Device, RunState& Run)
{
    if (!IsUsbInterface(Device, 0x06) && !IsUsbInterface(Device, 0xFF))
        return false;
    std::optional<SysDevice> Up = Device.Parent();
    if (!Up || !IsMarkedPortable(*Up, Run))
        return false;
    // The first such interface of the device, by name ("1-9:1.0" before "1-9:1.2").
    std::string First;
    sysfs::ForEachEntry(Up->Path(), [&](const char* Entry) {
        SysDevice Interface(sysfs::Join(Up->Path(), Entry), "usb", "usb_interface");
        if (std::string_view(Entry).find(':') != std::string_view::npos &&
            (IsUsbInterface(Interface, 0x06) || IsUsbInterface(Interface, 0xFF)) && (First.empty() || Entry < First))
            First = Entry;
    });
    return First == Device.Name();
}

} // namespace

const ClassRule Camera = {{"video4linux"}, IsCamera, CameraName};
const ClassRule StillImage = {{"usb"}, IsStillImage, BusName};
const ClassRule PortableDevice = {{"usb"}, IsPortableFunction, BusName};

} // namespace winapi::rules
