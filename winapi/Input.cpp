// Input: keyboards and mice by what their input devices can do, every HID device, and infrared receivers.
#include "Families.h"

#include "Parse.h"
#include "SharedRules.h"

namespace winapi::rules {

namespace {

using parse::BitmapHas;

// Input event codes (linux/input-event-codes.h): letter keys, buttons and axes.
constexpr unsigned LetterKeys[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, // Q W E R T Y U I O P
                                   30, 31, 32, 33, 34, 35, 36, 37, 38,     // A S D F G H J K L
                                   44, 45, 46, 47, 48, 49, 50};            // Z X C V B N M
constexpr unsigned BTN_LEFT = 0x110;
constexpr unsigned BTN_TOOL_FINGER = 0x145;
constexpr unsigned BTN_TOUCH = 0x14a;
constexpr unsigned REL_X = 0x00;
constexpr unsigned REL_Y = 0x01;
constexpr unsigned ABS_X = 0x00;
constexpr unsigned INPUT_PROP_DIRECT = 0x01;

// An input device ("input12"), not one of its nodes (event3 shows the same capabilities).
bool IsInputDevice(SysDevice& Device)
{
    return Device.Subsystem() == "input" && parse::IsNumbered(Device.Name(), "input");
}

// One of an input device's capability bitmaps: capabilities/<Attribute> in sysfs, else the same bitmap
// the kernel always writes to its uevent (EV=, KEY=, REL=, ABS=; PROP=).
std::string Capabilities(SysDevice& Device, const char* Attribute, const char* UeventKey)
{
    std::string Bitmap = Device.ReadText(Attribute);
    if (Bitmap.empty())
        Bitmap = Device.Uevent(UeventKey);
    return Bitmap;
}

// A name from the kernel's HID or input layer, the maker named once; empty for the kernel's placeholder
// of a device without strings ("HID 046d:c077").
std::string KernelDeviceName(std::string_view Name)
{
    const std::string Trimmed = parse::Trim(Name);
    if (parse::IsPlaceholderHidName(Trimmed))
        return {};
    return parse::WithoutRepeatedMaker(Trimmed);
}

// Keyboard and Mouse: named by the kernel, else their USB device.

bool IsKeyboard(SysDevice& Device, RunState&)
{
    if (!IsInputDevice(Device))
        return false;
    const std::string Keys = Capabilities(Device, "capabilities/key", "KEY");
    for (unsigned Key : LetterKeys)
        if (!BitmapHas(Keys, Key))
            return false;
    return true;
}

bool IsMouse(SysDevice& Device, RunState&)
{
    if (!IsInputDevice(Device))
        return false;
    const std::string Keys = Capabilities(Device, "capabilities/key", "KEY");
    const std::string Rel = Capabilities(Device, "capabilities/rel", "REL");
    if (BitmapHas(Rel, REL_X) && BitmapHas(Rel, REL_Y) && BitmapHas(Keys, BTN_LEFT))
        return true;
    // A touchpad: absolute axes and finger contact, but not drawn on directly (that is a touch screen).
    const std::string Abs = Capabilities(Device, "capabilities/abs", "ABS");
    const std::string Props = Capabilities(Device, "properties", "PROP");
    return BitmapHas(Abs, ABS_X) && (BitmapHas(Keys, BTN_TOOL_FINGER) || BitmapHas(Keys, BTN_TOUCH)) &&
           !BitmapHas(Props, INPUT_PROP_DIRECT);
}

std::string InputName(SysDevice& Device, RunState& Run)
{
    std::string Name = Device.ReadText("name");
    if (Name.empty())
        Name = Device.Uevent("NAME");
    Name = KernelDeviceName(Name);
    return Name.empty() ? UsbBusName(Device, Run) : Name;
}

// HIDClass: every HID device, named by the kernel (HID_NAME is its own uevent variable, not one a udev
// rule adds, so it is there without udevd), else its USB device.

bool IsAny(SysDevice&, RunState&)
{
    return true;
}

std::string HidName(SysDevice& Device, RunState& Run)
{
    std::string Name = KernelDeviceName(Device.Uevent("HID_NAME"));
    return Name.empty() ? UsbBusName(Device, Run) : Name;
}

// Infrared: remote control receivers, rc0.

bool IsReceiver(SysDevice& Device, RunState&)
{
    return parse::IsNumbered(Device.Name(), "rc");
}

} // namespace

const ClassRule Keyboard = {{"input"}, IsKeyboard, InputName};
const ClassRule Mouse = {{"input"}, IsMouse, InputName};
const ClassRule Hid = {{"hid"}, IsAny, HidName};
const ClassRule Infrared = {{"rc"}, IsReceiver, nullptr};

} // namespace winapi::rules
