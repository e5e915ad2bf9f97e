// The name a monitor gives itself in its EDID: bytes in, printable ASCII out; no I/O, no throw.
#pragma once

#include <string>
#include <string_view>

namespace winapi::edid {

// The name a monitor gives itself in its EDID (base block and extensions, as the connector's "edid" attribute
// holds them); empty when it names none or the bytes are no EDID.
//
// In this order: its monitor name (display descriptors 0xFC: the first that is not empty, joined with the
// ones after it while a part fills all 13 bytes); else a panel's alphanumeric data strings (0xFE: a maker
// and a part, or a part that takes its maker from the EDID's manufacturer ID); else the product name of a
// DisplayID extension.
std::string MonitorName(std::string_view Edid);

} // namespace winapi::edid
