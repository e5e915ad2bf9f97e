// What a device tree says of a device: its node's compatible as a maker and a model, the graph that joins
// nodes through their ports, and which nodes are the machine's infrastructure rather than hardware.
#pragma once

#include "Sysfs.h"

#include <string>
#include <string_view>

namespace winapi::devicetree {

// Where the kernel shows the device tree it booted with.
extern const char* const Root;

// A compatible string ("brcm,bcm2711-genet-v5", the first of a node's list) as a name: the brand of its
// maker's prefix and the model as written ("Broadcom bcm2711-genet-v5"); the compatible as it stands
// where the prefix names no maker known here, or where there is none ("generic-ehci").
std::string CompatibleName(std::string_view Compatible);

// A processor core's compatible ("arm,cortex-a72") as its name, each part of the model capitalised as
// its maker writes it ("ARM Cortex-A72").
std::string CoreCompatibleName(std::string_view Compatible);

// The name of the device's node by its compatible; empty when it has no node or the node no compatible.
std::string NodeName(SysDevice& Device);

// Whether the device's node receives from another node through the graph (an endpoint of one of its
// ports with a remote-endpoint), and the name of the node at the other end: the compatible of the
// nearest node above that remote endpoint ("Sony imx219"); empty when there is none.
bool HasRemoteEndpoint(SysDevice& Device);
std::string RemoteName(SysDevice& Device);

// Whether the device's node describes hardware that wants a driver: not a bus, a system controller, a
// timer, a clock, a regulator, a firmware interface, an interrupt controller, reserved memory or the
// firmware's /chosen, which the kernel serves without a driver of their own. False for a device without
// a node.
bool DescribesHardware(SysDevice& Device);

// The machine's model ("Raspberry Pi 4 Model B Rev 1.4"); empty where there is no device tree or it names none.
std::string Model();

} // namespace winapi::devicetree
