// The table of device setup classes: their published names and GUIDs, and what they hold on Linux.
#include "SetupClasses.h"

#include <cstring>

namespace winapi {

namespace {

int HexDigit(char C)
{
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return C - 'a' + 10;
}

// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", as the table below spells them.
GUID G(const char* Text)
{
    unsigned char Bytes[16];
    int N = 0;
    for (const char* P = Text; *P != '\0' && N < 16; ++P) {
        if (*P == '-')
            continue;
        Bytes[N++] = static_cast<unsigned char>(HexDigit(P[0]) * 16 + HexDigit(P[1]));
        ++P;
    }
    GUID Guid{};
    Guid.Data1 = (std::uint32_t{Bytes[0]} << 24) | (std::uint32_t{Bytes[1]} << 16) | (std::uint32_t{Bytes[2]} << 8) | Bytes[3];
    Guid.Data2 = static_cast<std::uint16_t>((Bytes[4] << 8) | Bytes[5]);
    Guid.Data3 = static_cast<std::uint16_t>((Bytes[6] << 8) | Bytes[7]);
    std::memcpy(Guid.Data4, Bytes + 8, 8);
    return Guid;
}

// Most of the classes from Windows 95 on share one suffix.
std::string Std(const char* First)
{
    return std::string(First) + "-E325-11CE-BFC1-08002BE10318";
}

std::vector<SetupClass> MakeTable()
{
    using R = DeviceRule;
    struct Row {
        const char* Name;
        std::string Guid;
        R Rule;
        const char* Generic;
    };
    const Row Rows[] = {
        {"USB", "36FC9E60-C465-11CF-8056-444553540000", R::Usb, "USB Device"},
        {"Net", Std("4D36E972"), R::Net, "Network adapter"},
        {"DiskDrive", Std("4D36E967"), R::DiskDrive, "Disk drive"},
        {"Volume", "71A27CDD-812A-11D0-BEC7-08002BE2092F", R::Volume, "Generic volume"},
        {"CDROM", Std("4D36E965"), R::CdRom, "CD-ROM Drive"},
        {"FloppyDisk", Std("4D36E980"), R::Floppy, "Floppy disk drive"},
        {"TapeDrive", "6D807884-7D21-11CF-801C-08002BE10318", R::TapeDrive, "Tape drive"},
        {"MediumChanger", "CE5939AE-EBDE-11D0-B181-0000F8753EC4", R::MediumChanger, "Medium changer"},
        {"SCSIAdapter", Std("4D36E97B"), R::ScsiAdapter, "SCSI controller"},
        {"HDC", Std("4D36E96A"), R::Hdc, "Standard SATA AHCI Controller"},
        {"Display", Std("4D36E968"), R::Display, "Display adapter"},
        {"Monitor", Std("4D36E96E"), R::Monitor, "Generic PnP Monitor"},
        {"Keyboard", Std("4D36E96B"), R::Keyboard, "HID Keyboard Device"},
        {"Mouse", Std("4D36E96F"), R::Mouse, "HID-compliant mouse"},
        {"HIDClass", "745A17A0-74D3-11D0-B6FE-00A0C90F57DA", R::Hid, "HID-compliant device"},
        {"Ports", Std("4D36E978"), R::Ports, "Serial port"},
        {"Modem", Std("4D36E96D"), R::Modem, "Modem"},
        {"Printer", Std("4D36E979"), R::Printer, "Printer"},
        {"Processor", "50127DC3-0F36-415E-A6CC-4CB3BE910B65", R::Processor, "Processor"},
        {"System", Std("4D36E97D"), R::System, "System device"},
        {"Computer", Std("4D36E966"), R::Computer, "ACPI x64-based PC"},
        {"Media", Std("4D36E96C"), R::Media, "High Definition Audio Device"},
        {"AudioEndpoint", "C166523C-FE0C-4A94-A586-F1A80CFBBF3E", R::AudioEndpoint, "Audio endpoint"},
        {"Battery", "72631E54-78A4-11D0-BCF7-00AA00B7B32A", R::Battery, "Battery"},
        {"Bluetooth", "E0CBF06C-CD8B-4647-BB8A-263B43F0F974", R::Bluetooth, "Bluetooth adapter"},
        {"Camera", "CA3E7AB9-B4C3-4AE6-8251-579EF933890F", R::Camera, "Camera"},
        {"Image", "6BDD1FC6-810F-11D0-BEC7-08002BE2092F", R::Image, "Imaging device"},
        // Telling media players and PTP cameras apart needs hwdb marks that only a running udev applies.
        {"WPD", "EEC5AD98-8080-425F-922A-DABF3DE3F69A", R::None, "Portable device"},
        {"SmartCardReader", "50DD5230-BA8A-11D1-BF5D-0000F805F530", R::SmartCardReader, "Smart card reader"},
        {"Sensor", "5175D334-C371-4806-B3BA-71FD53C9258D", R::Sensor, "Sensor"},
        {"SecurityDevices", "D94EE5D8-D189-4994-83D2-F68D7D41B0E6", R::SecurityDevices, "Trusted Platform Module"},
        {"MTD", Std("4D36E970"), R::Mtd, "Memory technology device"},
        {"Infrared", "6BDD1FC5-810F-11D0-BEC7-08002BE2092F", R::Infrared, "Infrared device"},
        {"1394", "6BDD1FC1-810F-11D0-BEC7-08002BE2092F", R::Ieee1394, "1394 OHCI Compliant Host Controller"},
        {"PCMCIA", Std("4D36E977"), R::Pcmcia, "PCMCIA adapter"},
        {"Unknown", Std("4D36E97E"), R::Unknown, "Unknown device"},

        // Known by name and GUID; nothing on Linux belongs to them.
        {"USBDevice", "88BAE032-5A81-49F0-BC3D-A4FF138216D6", R::None, ""},
        {"Multifunction", Std("4D36E971"), R::None, ""},
        {"FDC", Std("4D36E969"), R::None, ""},
        {"Biometric", "53D29EF7-377C-4D14-864B-EB3A85769359", R::None, ""},
        {"Firmware", "F2E7DD72-6468-4E36-B6F1-6488F42C1B52", R::None, ""},
        {"SoftwareDevice", "62F9C741-B25A-46CE-B54C-9BCCCE08B6F2", R::None, ""},
        {"Extension", "E2F84CE7-8EFA-411C-AA69-97454CA4CB57", R::None, ""},
        {"SoftwareComponent", "5C4C3332-344D-483C-8739-259E934C9CC8", R::None, ""},
        {"GPS", "6BDD1FC3-810F-11D0-BEC7-08002BE2092F", R::None, ""},
        {"MultiportSerial", "50906CB8-BA12-11D1-BF5D-0000F805F530", R::None, ""},
        {"Dot4", "48721B56-6795-11D2-B1A8-0080C72E74A2", R::None, ""},
        {"Dot4Print", "49CE6AC8-6F86-11D2-B1E5-0080C72E74A2", R::None, ""},
        {"61883", "7EBEFBC0-3200-11D2-B4C2-00A0C9697D07", R::None, ""},
        {"AVC", "C06FF265-AE09-48F0-812C-16753D7CBA83", R::None, ""},
        {"SBP2", "D48179BE-EC20-11D1-B6B8-00C04FA372A7", R::None, ""},
        {"NetClient", Std("4D36E973"), R::None, ""},
        {"NetService", Std("4D36E974"), R::None, ""},
        {"NetTrans", Std("4D36E975"), R::None, ""},
        {"SecurityAccelerator", "268C95A1-EDFE-11D3-95C3-0010DC4050A5", R::None, ""},
        {"PNPPrinters", "4658EE7E-F050-11D1-B6BD-00C04FA372A7", R::None, ""},
        {"WCEUSBS", "25DBCE51-6C8F-4A72-8A6D-B54C2B4FC835", R::None, ""},
        {"SideShow", "997B5D8D-C442-4F2E-BAF3-9C8E671E9E21", R::None, ""},
        {"AudioProcessingObject", "5989FCE8-9CD0-467D-8A6A-5419E31529D4", R::None, ""},
    };
    std::vector<SetupClass> Table;
    for (const Row& Entry : Rows)
        Table.push_back({Entry.Name, G(Entry.Guid.c_str()), Entry.Rule, Entry.Generic});
    return Table;
}

}  // namespace

const std::vector<SetupClass>& SetupClasses()
{
    static const std::vector<SetupClass> Table = MakeTable();
    return Table;
}

const SetupClass* FindSetupClass(const GUID& Guid)
{
    for (const SetupClass& Class : SetupClasses())
        if (SameGuid(Class.Guid, Guid))
            return &Class;
    return nullptr;
}

bool SameGuid(const GUID& A, const GUID& B)
{
    return A.Data1 == B.Data1 && A.Data2 == B.Data2 && A.Data3 == B.Data3 && std::memcmp(A.Data4, B.Data4, 8) == 0;
}

}  // namespace winapi
