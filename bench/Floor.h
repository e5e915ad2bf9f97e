// The least the platform does for the USB listing: libudev's enumeration, a product string or a hwdb name each.
#pragma once

#include <libudev.h>

#include <string>
#include <vector>

// One name for each usb_device of the usb subsystem: its product string, else the hwdb model of its
// IDs (empty when the hwdb has none). Nothing is sorted, checked twice or copied beyond the line.
void FloorListing(struct udev* Udev, udev_hwdb* Hwdb, std::vector<std::string>& Lines);
