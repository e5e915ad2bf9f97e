// Storage: disk drives and their volumes, optical, floppy and tape drives, medium changers, memory
// technology devices, and the controllers they hang on (SCSI, IDE and SATA, SD and MMC hosts).
#include "Families.h"

#include "Parse.h"
#include "SharedRules.h"
#include "Sysfs.h"

#include <algorithm>
#include <optional>

namespace winapi::rules {

namespace {

using parse::IsNumbered;

// Block devices are told apart by their major numbers: CD-ROM and floppy drives are disks too, and an
// MTD's block device (mtdblockN) is its flash chip's.
constexpr unsigned long CdromMajor = 11;
constexpr unsigned long FloppyMajor = 2;
constexpr unsigned long MtdBlockMajor = 31;

// A block device's major number, from its "dev" ("8:16").
bool BlockMajor(SysDevice& Device, unsigned long& Major)
{
    const std::string_view Dev = Device.Dev();
    const std::string_view Digits = Dev.substr(0, Dev.find(':'));
    unsigned long long Value = 0;
    if (Digits.size() == Dev.size() || Digits.find_first_not_of("0123456789") != std::string_view::npos ||
        !parse::Decimal(Digits, Value))
        return false;
    Major = static_cast<unsigned long>(Value);
    return true;
}

bool IsBlockOfMajor(SysDevice& Device, unsigned long Wanted)
{
    unsigned long Major = 0;
    return Device.Subsystem() == "block" && Device.Devtype() == "disk" && BlockMajor(Device, Major) && Major == Wanted;
}

// SCSI and ATA devices: vendor and model, space-padded in sysfs. libata reports every disk's vendor as
// "ATA", which names no one. An MMC card has neither, but its "name".
std::string ScsiVendorModel(SysDevice& Device)
{
    const std::string Model = Device.ReadText("model");
    if (Model.empty())
        return Device.ReadText("name");
    const std::string Vendor = Device.ReadText("vendor");
    return parse::JoinMakerAndModel(Vendor == "ATA" ? std::string() : Vendor, Model);
}

std::string OwnVendorModel(SysDevice& Device, RunState&)
{
    return ScsiVendorModel(Device);
}

std::string ParentVendorModel(SysDevice& Device, RunState&)
{
    std::optional<SysDevice> Up = Device.Parent();
    return Up ? ScsiVendorModel(*Up) : std::string();
}

// DiskDrive: whole disks with a medium. An eMMC's boot areas (mmcblkNbootM) are disks below its main
// disk, and no drives.

bool IsDisk(SysDevice& Device, RunState&)
{
    if (Device.Subsystem() != "block" || Device.Devtype() != "disk" || Device.IsVirtual())
        return false;
    unsigned long long Size = 0;
    if (!Device.ReadDecimal("size", Size) || Size == 0)
        return false;
    unsigned long Major = 0;
    if (BlockMajor(Device, Major) && (Major == CdromMajor || Major == FloppyMajor || Major == MtdBlockMajor))
        return false;
    // A disk below another disk stands in that disk's folder, which stands in a "block" folder.
    std::string_view Folder = Device.Path();
    for (int Up = 0; Up < 2; ++Up)
        Folder = Folder.substr(0, Folder.rfind('/'));
    return sysfs::LastComponent(Folder) != "block";
}

// The SCSI device above the disk: libata's SCSI model is the first 16 characters of the ATA model
// ("Samsung SSD 840" of "Samsung SSD 840 PRO Series"); the whole of it stands in two VPD pages that
// anyone may read, and a page's model is taken only where it extends the one sysfs shows, so a page that
// says something else is not believed. Else its vendor and model; else the disk's bus.
std::string DiskName(SysDevice& Device, RunState& Run)
{
    if (std::optional<SysDevice> Scsi = Device.Parent()) {
        const std::string Model = Scsi->ReadText("model");
        if (Scsi->ReadText("vendor") == "ATA")
            for (const std::string& Full : {parse::VpdT10AtaModel(Scsi->ReadBinary("vpd_pg83")),
                                            parse::VpdAtaIdentifyModel(Scsi->ReadBinary("vpd_pg89"))})
                if (!Full.empty() && Full.compare(0, Model.size(), Model) == 0)
                    return Full;
        if (std::string Name = ScsiVendorModel(*Scsi); !Name.empty())
            return Name;
    }
    return BusName(Device, Run);
}

// Volume: partitions and device-mapper volumes; and a file system straight on a whole disk (no partition
// table), which Windows counts a volume of its own beside the disk.

bool IsVolume(SysDevice& Device, RunState&)
{
    if (Device.Subsystem() != "block")
        return false;
    const std::string_view Type = Device.Devtype();
    return (Type == "partition" && !Device.IsVirtual()) || (Type == "disk" && IsNumbered(Device.Name(), "dm-"));
}

// The file system's label, as udev knows it; no disk is read.
std::string VolumeName(SysDevice& Device, RunState& Run)
{
    // The device's name under /dev is its name in sysfs, where a '!' stands for the '/' a name cannot
    // hold there ("cciss!c0d0p1" is /dev/cciss/c0d0p1).
    std::string Name(Device.Name());
    std::replace(Name.begin(), Name.end(), '!', '/');
    return Run.VolumeLabel(Device.Dev(), Name);
}

bool IsWholeDiskVolume(SysDevice& Device, RunState& Run)
{
    return Run.MountedDevices().count(std::string(Device.Dev())) != 0 && IsDisk(Device, Run);
}

// CDROM and FloppyDisk: block devices of their majors.

bool IsCdRom(SysDevice& Device, RunState&)
{
    return IsBlockOfMajor(Device, CdromMajor);
}

bool IsFloppy(SysDevice& Device, RunState&)
{
    return IsBlockOfMajor(Device, FloppyMajor);
}

// TapeDrive: SCSI tapes, st0 (not their other nodes, nst0 and st0a).

bool IsTape(SysDevice& Device, RunState&)
{
    return IsNumbered(Device.Name(), "st");
}

// MediumChanger: SCSI devices of that type.

constexpr unsigned long long ScsiTypeMediumChanger = 8;

bool IsMediumChanger(SysDevice& Device, RunState&)
{
    unsigned long long Type = 0;
    return Device.Devtype() == "scsi_device" && Device.ReadDecimal("type", Type) && Type == ScsiTypeMediumChanger;
}

// HDC and SCSIAdapter: PCI storage controllers, IDE and SATA ones (HDC) before the rest.

bool IsDiskController(SysDevice& Device, RunState&)
{
    return PciClassIs(Device, 0x0101, 8) || PciClassIs(Device, 0x0106, 8);
}

bool IsStorageController(SysDevice& Device, RunState&)
{
    return PciClassIs(Device, 0x01, 16);
}

// SDHost: SD and MMC host controllers, the devices the kernel's mmc_host devices hang on.

bool IsSdHost(SysDevice& Device, RunState&)
{
    return Carries(Device, "mmc_host", "mmc");
}

// MTD: flash chips, by their "name", which is only the kernel's stand-in (the device's own name, "spi1.0")
// for a SPI NOR chip that the device tree names no partitions of: then by what the chip reports of itself.

bool IsMtd(SysDevice& Device, RunState&)
{
    return IsNumbered(Device.Name(), "mtd"); // not mtd0ro, the same chip read-only
}

std::string MtdName(SysDevice& Device, RunState&)
{
    std::string Name = Device.ReadText("name");
    std::optional<SysDevice> Up = Device.Parent();
    if (Up && Name == Up->Name()) {
        std::string Chip =
            parse::JoinMakerAndModel(Up->ReadText("spi-nor/manufacturer"), Up->ReadText("spi-nor/partname"));
        if (!Chip.empty())
            return Chip;
    }
    return Name;
}

} // namespace

const ClassRule DiskDrive = {{"block"}, IsDisk, DiskName};
const ClassRule Volume = {{"block"}, IsVolume, VolumeName, nullptr, IsWholeDiskVolume};
const ClassRule CdRom = {{"block"}, IsCdRom, ParentVendorModel};
const ClassRule FloppyDisk = {{"block"}, IsFloppy, nullptr};
const ClassRule TapeDrive = {{"scsi_tape"}, IsTape, ParentVendorModel};
const ClassRule MediumChanger = {{"scsi"}, IsMediumChanger, OwnVendorModel};
const ClassRule DiskController = {{"pci"}, IsDiskController, BusName};
const ClassRule ScsiAdapter = {{"pci"}, IsStorageController, BusName};
const ClassRule SdHost = {{"pci", "platform", "amba"}, IsSdHost, ChainName};
const ClassRule Mtd = {{"mtd"}, IsMtd, MtdName};

} // namespace winapi::rules
