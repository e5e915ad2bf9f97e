// The one libudev context and hwdb handle of the process, and hwdb lookups through them.
#pragma once

#include <libudev.h>

#include <string>

namespace winapi::udev {

// Created on first use, released at exit; nullptr when libudev cannot make one.
struct ::udev* Context();

// The value of Key for a hwdb lookup key (a modalias, or "usb:v1D6Bp0002"), copied at once: libudev's
// own string lives only until the next query. Empty when the hwdb has none (or there is no hwdb).
std::string HwdbValue(const std::string& Lookup, const char* Key);

} // namespace winapi::udev
