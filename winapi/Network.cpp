// Network: network adapters and Bluetooth adapters, named by what their interfaces hang on.
#include "Families.h"

#include "Parse.h"
#include "SharedRules.h"

namespace winapi::rules {

namespace {

// Net: adapters on a bus, not the kernel's virtual interfaces (lo, bridges, veth, tunnels). A CAN
// interface is no network adapter to Windows, which knows CAN controllers only as its makers' own classes.

constexpr unsigned long long ArphrdCan = 280; // linux/if_arp.h

bool IsNetAdapter(SysDevice& Device, RunState&)
{
    unsigned long long Type = 0;
    return !Device.IsVirtual() && Device.Parent().has_value() &&
           !(Device.ReadDecimal("type", Type) && Type == ArphrdCan);
}

// Bluetooth: the controllers, hci0.

bool IsController(SysDevice& Device, RunState&)
{
    return parse::IsNumbered(Device.Name(), "hci");
}

} // namespace

// An interface is named by its adapter: a Wi-Fi card on PCI by its model, an Ethernet MAC of a SoC by its
// compatible, a Bluetooth chip on a UART by its node.
const ClassRule NetworkAdapter = {{"net"}, IsNetAdapter, ParentChainName};
const ClassRule Bluetooth = {{"bluetooth"}, IsController, ParentChainName};

} // namespace winapi::rules
