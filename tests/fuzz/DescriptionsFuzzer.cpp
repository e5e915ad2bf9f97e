// Fuzzes device descriptions through the whole click: arbitrary bytes as descriptions reach Form1's list
// unchanged, or end the run with the error line a description too long for the listing's buffer gives.
#include <TestCatalog.h>
#include <Unit1.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using testing_catalog::TestCatalog;

namespace {

constexpr GUID FuzzGuid = {0xF022F022, 0x0D35, 0x4C05, {0x80, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}};
const char* const FuzzGuidLine = "F022F022-0D35-4C05-80-01-02-03-04-05-06-07";
const char* const EndOfSet = "SetupDiEnumDeviceInfo:No more data is available.\r\n";
const char* const TooLong = "SetupDiGetDeviceRegistryProperty:The data area passed to a system call is too small.\r\n";
constexpr std::size_t ListingBuffer = 601;  // Button1Click's description buffer, NUL included

[[noreturn]] void Broken(const std::string& What)
{
    std::fprintf(stderr, "descriptions: %s\n", What.c_str());
    std::abort();
}

// The descriptions in an input: its bytes cut at each 0x1E (record separator); the long ones come from
// mutation, a 0x1F byte followed by a count repeats the byte before it.
std::vector<std::string> Descriptions(const std::uint8_t* Data, std::size_t Size)
{
    std::vector<std::string> Out(1);
    for (std::size_t I = 0; I < Size; ++I) {
        if (Data[I] == 0x1E) {
            Out.emplace_back();
        } else if (Data[I] == 0x1F && I + 1 < Size && !Out.back().empty()) {
            Out.back().append(std::size_t{Data[I + 1]} * 4, Out.back().back());
            ++I;
        } else {
            Out.back().push_back(static_cast<char>(Data[I]));
        }
        if (Out.size() > 64)
            break;
    }
    return Out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    // Qt's offscreen platform: no display, nothing shown, and never the developer's screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application->Initialize();
    Application->CreateForm(Form1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::vector<std::string> Texts = Descriptions(Data, Size);
    auto Catalog = std::make_unique<TestCatalog>();
    Catalog->AddClass("Fuzz", FuzzGuid);
    for (std::size_t I = 0; I < Texts.size(); ++I)
        Catalog->AddDevice(FuzzGuid, {"dev-" + std::to_string(I), Texts[I]});
    winapi::InstallCatalog(std::move(Catalog));

    Form1->Edit1->SetText("Fuzz");
    Form1->Button1->Click();

    // What the run must show: the GUID, each description up to its first NUL (a registry string ends
    // there) until one does not fit the listing's buffer, which ends the run with its error line.
    std::vector<std::string> Expected{FuzzGuidLine};
    bool Ended = false;
    for (const std::string& Text : Texts) {
        if (Text.size() + 1 > ListingBuffer) {
            Expected.push_back(TooLong);
            Ended = true;
            break;
        }
        Expected.push_back(Text.c_str());
    }
    if (!Ended)
        Expected.push_back(EndOfSet);

    TStrings* Items = Form1->ListBox1->Items;
    if (Items->Count() != static_cast<int>(Expected.size()))
        Broken("the list holds " + std::to_string(Items->Count()) + " lines, not " +
               std::to_string(Expected.size()));
    for (int I = 0; I < Items->Count(); ++I)
        if (Items->Strings(I) != Expected[static_cast<std::size_t>(I)])
            Broken("line " + std::to_string(I) + " is not what the catalog described");

    winapi::InstallCatalog(nullptr);
    return 0;
}
