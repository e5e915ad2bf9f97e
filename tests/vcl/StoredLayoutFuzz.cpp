// libFuzzer target for the stored-layout reader: any bytes give a layout or EStoredLayoutError, nothing else.
#include <StoredLayout.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    try {
        const TLayoutObject Root = ParseStoredLayout(AnsiString(reinterpret_cast<const char*>(Data), Size));
        (void)Root;
    } catch (const EStoredLayoutError&) {
    }
    return 0;
}
