// The click that lists the devices of one setup class, and the texts it shows.
#include "Unit1.h"

#include <cstdio>
#include <cstring>

TForm1* Form1;

GUID ClassGuid;
HDEVINFO DevInfo = INVALID_HANDLE_VALUE;
SP_DEVINFO_DATA DevInfoData;
DWORD DevIndex;

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {}

const TPublishedTable& TForm1::Published() const
{
    static const TPublishedTable Table = TPublishedTable("TForm1")
                                             .Field("ListBox1", &TForm1::ListBox1)
                                             .Field("Button1", &TForm1::Button1)
                                             .Field("Edit1", &TForm1::Edit1)
                                             .Method("Button1Click", &TForm1::Button1Click);
    return Table;
}

namespace {

// What the class lookup's count is preset to: a lookup that fails before it writes leaves it so.
constexpr DWORD CountPreset = 255;
const char* const NoSuchClassLine = "!!!No such class Setup GUID";

// Hands the run's device set back and puts DevInfo back to the invalid handle however the run ends:
// at the end of the enumeration, on a failed call, or when appending a line throws.
class TDevInfoRelease {
public:
    TDevInfoRelease() = default;
    TDevInfoRelease(const TDevInfoRelease&) = delete;
    TDevInfoRelease& operator=(const TDevInfoRelease&) = delete;
    ~TDevInfoRelease()
    {
        if (DevInfo != INVALID_HANDLE_VALUE)
            SetupDiDestroyDeviceInfoList(DevInfo);
        DevInfo = INVALID_HANDLE_VALUE;
    }
};

} // namespace

void TForm1::Button1Click(TObject* /*Sender*/)
{
    const TDevInfoRelease Release;
    ListBox1->Items->Clear();
    DevIndex = 0;
    DWORD Count = CountPreset;
    const AnsiString ClassName = Edit1->Text();
    // The lookup takes a C string: a name with a NUL inside would be cut there and could name another class.
    if (ClassName.find('\0') != AnsiString::npos) {
        ListBox1->Items->Add(NoSuchClassLine);
        return;
    }

    if (!SetupDiClassGuidsFromNameA(ClassName.c_str(), &ClassGuid, 1, &Count)) {
        FormatMessage1("SetupDiClassGuidsFromName");
        // The lookup left the count as preset: ClassGuid still holds an earlier class, not this name's.
        if (Count == CountPreset)
            return;
    }
    if (Count == 0) {
        ListBox1->Items->Add(NoSuchClassLine);
        return;
    }

    AnsiString GuidText;
    guid2str(ClassGuid, GuidText);
    ListBox1->Items->Add(GuidText);

    DevInfo = SetupDiGetClassDevsA(&ClassGuid, nullptr, nullptr, DIGCF_PRESENT);
    if (DevInfo == INVALID_HANDLE_VALUE) {
        FormatMessage1("SetupDiGetClassDevs");
        return;
    }

    char Description[601];
    DWORD RegDataType = 0;
    DWORD RequiredSize = 0;
    for (;;) {
        DevInfoData.cbSize = sizeof(SP_DEVINFO_DATA);
        if (!SetupDiEnumDeviceInfo(DevInfo, DevIndex, &DevInfoData)) {
            FormatMessage1("SetupDiEnumDeviceInfo");
            break;
        }
        Description[0] = '\0';
        if (!SetupDiGetDeviceRegistryPropertyA(DevInfo, &DevInfoData, SPDRP_DEVICEDESC, &RegDataType,
                                               reinterpret_cast<PBYTE>(Description), sizeof Description,
                                               &RequiredSize)) {
            FormatMessage1("SetupDiGetDeviceRegistryProperty");
            break;
        }
        // A registry string may fill the buffer without a terminating NUL: never read past it.
        ListBox1->Items->Add(AnsiString(Description, strnlen(Description, sizeof Description)));
        ++DevIndex;
    }
}

void TForm1::guid2str(const GUID& Guid, AnsiString& Text)
{
    char Buffer[43];
    int Length = std::snprintf(Buffer, sizeof Buffer, "%8.8X-%4.4X-%4.4X", static_cast<unsigned>(Guid.Data1),
                               static_cast<unsigned>(Guid.Data2), static_cast<unsigned>(Guid.Data3));
    for (unsigned char Byte : Guid.Data4)
        Length += std::snprintf(Buffer + Length, sizeof Buffer - Length, "-%2.2X", static_cast<unsigned>(Byte));
    Text.assign(Buffer, Length);
}

void TForm1::FormatMessage1(const AnsiString& Name)
{
    const DWORD Code = GetLastError();
    char Buffer[261] = {};
    const DWORD Length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, Code, 0,
                                        Buffer, 260, nullptr);
    AnsiString Text;
    if (Length != 0) {
        Text.assign(Buffer, strnlen(Buffer, 260));
    } else {
        // No system text for the code (the setup API's own codes have none), or none that fits.
        char Fallback[19];
        std::snprintf(Fallback, sizeof Fallback, "Error 0x%8.8X", static_cast<unsigned>(Code));
        Text = Fallback;
    }
    ListBox1->Items->Add(Name + ":" + Text);
}
