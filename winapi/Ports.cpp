// Ports: serial and parallel ports, and what Windows gives classes of their own on a port or a USB
// interface: modems, printers and smart card readers.
#include "Families.h"

#include "Parse.h"
#include "SharedRules.h"
#include "Sysfs.h"

#include <cstring>

namespace winapi::rules {

namespace {

using parse::IsNumbered;

// Ports: serial ports that are there, and parallel ports. ttyS0 is COM1, parport0 is LPT1; the UARTs of
// SoCs keep their own names. A UART that carries a Bluetooth controller is that controller's: with the
// kernel's serdev it has no tty at all, with a line discipline its Bluetooth device hangs below it.

// The UARTs of SoCs, by their drivers' names: PL011, i.MX, LPUART, Samsung, Qualcomm, Tegra, Marvell,
// Renesas, Zynq, Xilinx and STM32.
constexpr const char* SocUarts[] = {"ttyAMA", "ttymxc", "ttyLF", "ttySAC", "ttyMSM", "ttyHS",
                                    "ttyTHS", "ttyMV",  "ttySC", "ttyPS",  "ttyUL",  "ttySTM"};

bool IsSocUart(std::string_view Name)
{
    for (const char* Prefix : SocUarts)
        if (IsNumbered(Name, Prefix))
            return true;
    return false;
}

bool CarriesBluetooth(const SysDevice& Device)
{
    return HoldsNumbered(Device.Path(), "hci");
}

bool IsPort(SysDevice& Device, RunState&)
{
    const std::string Name(Device.Name());
    if (Device.Subsystem() == "parport")
        return IsNumbered(Name, "parport");
    if (Device.Subsystem() != "tty" || !Device.Parent())
        return false;
    if (IsNumbered(Name, "ttyUSB") || IsNumbered(Name, "ttyACM"))
        return true;
    // 8250 ports with type 0 are placeholders for hardware that is not there.
    unsigned long long Type = 0;
    const bool Uart = IsSocUart(Name) || (IsNumbered(Name, "ttyS") && Device.ReadDecimal("type", Type) && Type != 0);
    return Uart && !CarriesBluetooth(Device);
}

// "Label<number + 1>)" for a name Prefix<number>: ttyS0 is "Communications Port (COM1)".
std::string NumberedName(std::string_view Name, const char* Prefix, const char* Label)
{
    unsigned long long Number = 0;
    if (!IsNumbered(Name, Prefix) || Name.size() - std::strlen(Prefix) > 9 ||
        !parse::Decimal(Name.substr(std::strlen(Prefix)), Number))
        return {};
    return Label + std::to_string(Number + 1) + ")";
}

std::string PortName(SysDevice& Device, RunState& Run)
{
    if (IsSocUart(Device.Name()))
        return "Communications Port (" + std::string(Device.Name()) + ")";
    std::string Name = Device.Subsystem() == "parport"
                           ? NumberedName(Device.Name(), "parport", "Printer Port (LPT")
                           : NumberedName(Device.Name(), "ttyS", "Communications Port (COM");
    return Name.empty() ? BusName(Device, Run) : Name;
}

// Modem, Printer, SmartCardReader: USB interfaces of their class (a modem: CDC-ACM, or a WWAN device),
// named by their USB device.

bool IsModem(SysDevice& Device, RunState&)
{
    return (Device.Subsystem() == "wwan" && IsNumbered(Device.Name(), "wwan")) || IsUsbInterface(Device, 0x02, 0x02);
}

bool IsPrinter(SysDevice& Device, RunState&)
{
    return IsUsbInterface(Device, 0x07);
}

bool IsSmartCardReader(SysDevice& Device, RunState&)
{
    return IsUsbInterface(Device, 0x0B);
}

} // namespace

const ClassRule Port = {{"tty", "parport"}, IsPort, PortName};
const ClassRule Modem = {{"wwan", "usb"}, IsModem, BusName};
const ClassRule Printer = {{"usb"}, IsPrinter, BusName};
const ClassRule SmartCardReader = {{"usb"}, IsSmartCardReader, BusName};

} // namespace winapi::rules
