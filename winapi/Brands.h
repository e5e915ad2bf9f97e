// The brands of device makers, by the codes devices name their makers with.
#pragma once

#include <string_view>

namespace winapi::brands {

// The brand of a device-tree vendor prefix ("brcm": "Broadcom"); empty when it is not known here.
std::string_view OfVendorPrefix(std::string_view Prefix);

// The maker of a display panel by the 3-letter manufacturer ID of its EDID ("LGD": "LG Display"); empty
// when it is not known here.
std::string_view OfPanelMaker(std::string_view Id);

} // namespace winapi::brands
