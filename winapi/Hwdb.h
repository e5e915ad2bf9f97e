// Lookups in the udev hwdb, through libudev's one context and hwdb handle of the process.
#pragma once

#include <libudev.h>

#include <string>

namespace winapi::udev {

// The value of Key for a hwdb lookup key (a modalias, or "usb:v1D6Bp0002"), copied at once: libudev's
// own string lives only until the next query. Empty when the hwdb has none (or there is no hwdb).
std::string HwdbValue(const std::string& Lookup, const char* Key);

} // namespace winapi::udev
