// The makers of the device-tree vendor prefixes, by the brand their devices carry: a table, so a new maker is one line.
#include "Brands.h"

namespace winapi::brands {

namespace {

struct Brand {
    std::string_view Code;
    std::string_view Name;
};

// The kernel's vendor-prefixes.yaml names the companies behind the prefixes; their products carry these brands.
constexpr Brand VendorPrefixes[] = {
    {"allwinner", "Allwinner"},
    {"amlogic", "Amlogic"},
    {"apple", "Apple"},
    {"arasan", "Arasan"},
    {"arm", "ARM"},
    {"brcm", "Broadcom"},
    {"fsl", "Freescale"},
    {"intel", "Intel"},
    {"marvell", "Marvell"},
    {"mediatek", "MediaTek"},
    {"microchip", "Microchip"},
    {"nvidia", "NVIDIA"},
    {"nxp", "NXP"},
    {"pine64", "Pine64"},
    {"qcom", "Qualcomm"},
    {"raspberrypi", "Raspberry Pi"},
    {"realtek", "Realtek"},
    {"renesas", "Renesas"},
    {"rockchip", "Rockchip"},
    {"samsung", "Samsung"},
    {"sifive", "SiFive"},
    {"snps", "Synopsys"},
    {"sony", "Sony"},
    {"st", "STMicroelectronics"},
    {"starfive", "StarFive"},
    {"ti", "Texas Instruments"},
    {"vivante", "Vivante"},
    {"xlnx", "Xilinx"},
};

} // namespace

std::string_view OfVendorPrefix(std::string_view Prefix)
{
    for (const Brand& Known : VendorPrefixes)
        if (Known.Code == Prefix)
            return Known.Name;
    return {};
}

} // namespace winapi::brands
