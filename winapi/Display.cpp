// Display: display adapters (graphics controllers and GPUs) and the monitors on their connectors.
#include "Families.h"

#include "Edid.h"
#include "SharedRules.h"

namespace winapi::rules {

namespace {

// Display: PCI display controllers; and where the GPU or display controller is no PCI device (on a SoC),
// the device a DRM card hangs on. A render-only card counts too: a GPU is a display adapter to Windows.
bool IsDisplayAdapter(SysDevice& Device, RunState&)
{
    if (Device.Subsystem() == "pci")
        return PciClassIs(Device, 0x03, 16);
    return Carries(Device, "drm", "card");
}

// Monitor: connectors with a display on them, named by its EDID.

bool IsConnectedMonitor(SysDevice& Device, RunState&)
{
    // Connectors are named after their card ("card0-HDMI-A-1"); the card itself has no status. A writeback
    // connector ("card0-Writeback-1") writes frames back to memory and is always "connected": no display.
    const std::string_view Name = Device.Name();
    return Name.find('-') != std::string::npos && Name.find("-Writeback-") == std::string::npos &&
           Device.ReadText("status") == "connected";
}

std::string EdidName(SysDevice& Device, RunState&)
{
    return edid::MonitorName(Device.ReadBinary("edid"));
}

} // namespace

const ClassRule DisplayAdapter = {{"pci", "platform", "amba"}, IsDisplayAdapter, ChainName};
const ClassRule Monitor = {{"drm"}, IsConnectedMonitor, EdidName};

} // namespace winapi::rules
