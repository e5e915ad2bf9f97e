// The least the platform does for the USB listing: libudev's enumeration, a product string or a hwdb name each.
#include "Floor.h"

#include <cctype>
#include <cstring>

namespace {

std::string HwdbModel(udev_hwdb* Hwdb, const char* Vendor, const char* Product)
{
    if (Vendor == nullptr || Product == nullptr)
        return {};
    std::string Key = std::string("usb:v") + Vendor + "p" + Product;
    for (char& C : Key)
        if (C >= 'a' && C <= 'f')
            C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    udev_list_entry* Entry;
    udev_list_entry_foreach(Entry, udev_hwdb_get_properties_list_entry(Hwdb, Key.c_str(), 0))
    {
        if (std::strcmp(udev_list_entry_get_name(Entry), "ID_MODEL_FROM_DATABASE") == 0)
            return udev_list_entry_get_value(Entry);
    }
    return {};
}

}  // namespace

void FloorListing(struct udev* Udev, udev_hwdb* Hwdb, std::vector<std::string>& Lines)
{
    Lines.clear();
    udev_enumerate* Enumerate = udev_enumerate_new(Udev);
    udev_enumerate_add_match_subsystem(Enumerate, "usb");
    udev_enumerate_scan_devices(Enumerate);
    udev_list_entry* Entry;
    udev_list_entry_foreach(Entry, udev_enumerate_get_list_entry(Enumerate))
    {
        udev_device* Device = udev_device_new_from_syspath(Udev, udev_list_entry_get_name(Entry));
        if (Device == nullptr)
            continue;
        const char* Type = udev_device_get_devtype(Device);
        if (Type != nullptr && std::strcmp(Type, "usb_device") == 0) {
            const char* Product = udev_device_get_sysattr_value(Device, "product");
            if (Product != nullptr) {
                Lines.emplace_back(Product);
            } else {
                // Copied at once: libudev may drop one attribute's value when the next is read.
                const char* VendorValue = udev_device_get_sysattr_value(Device, "idVendor");
                const std::string Vendor = VendorValue != nullptr ? VendorValue : "";
                const char* Id = udev_device_get_sysattr_value(Device, "idProduct");
                Lines.push_back(HwdbModel(Hwdb, Vendor.c_str(), Id));
            }
        }
        udev_device_unref(Device);
    }
    udev_enumerate_unref(Enumerate);
}
