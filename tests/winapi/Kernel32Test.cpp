// kernel32 on Linux: the message table, its buffer rules and the per-thread last error.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr DWORD SystemText = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
constexpr DWORD ERROR_RESOURCE_LANG_NOT_FOUND = 1815;

struct Known {
    DWORD Code;
    const char* Text;
};

const Known KnownTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully.\r\n"},
    {ERROR_INVALID_HANDLE, "The handle is invalid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command.\r\n"},
    {ERROR_INVALID_DATA, "The data is invalid.\r\n"},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small.\r\n"},
    {ERROR_NO_MORE_ITEMS, "No more data is available.\r\n"},
    {ERROR_INVALID_FLAGS, "Invalid flags.\r\n"},
    {ERROR_NOT_FOUND, "Element not found.\r\n"},
    {ERROR_INVALID_USER_BUFFER, "The supplied user buffer is not valid for the requested operation.\r\n"},
};

TEST(FormatMessage, GivesTheSystemTextOfEveryCodeTheLayerSets)
{
    for (const Known& Entry : KnownTexts) {
        char Buffer[261];
        std::memset(Buffer, '#', sizeof Buffer);
        SetLastError(0xDEAD);
        const DWORD Length = FormatMessageA(SystemText, nullptr, Entry.Code, 0, Buffer, 260, nullptr);
        EXPECT_EQ(Length, std::strlen(Entry.Text)) << Entry.Code;
        EXPECT_STREQ(Buffer, Entry.Text) << Entry.Code;
        EXPECT_EQ(GetLastError(), 0xDEADu) << "a success leaves the last error alone, code " << Entry.Code;
    }
}

TEST(FormatMessage, HasNoTextForSetupCodesOrUnknownCodes)
{
    const DWORD Codes[] = {ERROR_INVALID_CLASS, ERROR_INVALID_REG_PROPERTY, ERROR_NO_SUCH_DEVINST, 1, 5, 316, 317,
                           0xFFFFFFFFu};
    for (DWORD Code : Codes) {
        char Buffer[64];
        std::memset(Buffer, '#', sizeof Buffer);
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(FormatMessageA(SystemText, nullptr, Code, 0, Buffer, sizeof Buffer, nullptr), 0u) << Code;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND)) << Code;
        EXPECT_EQ(Buffer[0], '#') << "nothing written for code " << Code;
    }
}

TEST(FormatMessage, NeedsRoomForTheTextAndItsNul)
{
    const char* Text = "Invalid flags.\r\n";
    const DWORD Length = static_cast<DWORD>(std::strlen(Text));
    struct Case {
        DWORD Size;
        bool Fits;
    };
    for (const Case& C : {Case{0, false}, Case{1, false}, Case{Length, false}, Case{Length + 1, true}}) {
        std::vector<char> Buffer(Length + 8, '#');
        SetLastError(ERROR_SUCCESS);
        const DWORD Result =
            FormatMessageA(SystemText, nullptr, ERROR_INVALID_FLAGS, 0, Buffer.data(), C.Size, nullptr);
        if (C.Fits) {
            EXPECT_EQ(Result, Length);
            EXPECT_STREQ(Buffer.data(), Text);
        } else {
            EXPECT_EQ(Result, 0u) << "size " << C.Size;
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER)) << "size " << C.Size;
        }
        for (std::size_t I = C.Size; I < Buffer.size(); ++I)
            ASSERT_EQ(Buffer[I], '#') << "written past the size at " << I << " for size " << C.Size;
        if (!C.Fits && C.Size > 0) {
            EXPECT_EQ(Buffer[0], '#') << "a failed call writes nothing";
        }
    }
}

TEST(FormatMessage, RefusesWhatItDoesNotCarryOut)
{
    struct Case {
        DWORD Flags;
        DWORD Language;
        DWORD Error;
    };
    const Case Cases[] = {
        {FORMAT_MESSAGE_IGNORE_INSERTS, 0, ERROR_INVALID_PARAMETER}, // no source at all
        {SystemText | FORMAT_MESSAGE_ALLOCATE_BUFFER, 0, ERROR_INVALID_PARAMETER},
        {FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS, 0, ERROR_INVALID_PARAMETER},
        {SystemText | FORMAT_MESSAGE_FROM_HMODULE, 0, ERROR_INVALID_PARAMETER},
        {SystemText | 0x50, 0, ERROR_INVALID_PARAMETER},     // a maximum line width
        {SystemText, 0x0407, ERROR_RESOURCE_LANG_NOT_FOUND}, // German
    };
    for (const Case& C : Cases) {
        char Buffer[128] = {};
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(FormatMessageA(C.Flags, nullptr, ERROR_INVALID_HANDLE, C.Language, Buffer, sizeof Buffer, nullptr),
                  0u)
            << std::hex << C.Flags;
        EXPECT_EQ(GetLastError(), C.Error) << std::hex << C.Flags;
    }
    // The English ids and the defaults all mean the table that is carried.
    for (DWORD Language : {0x0000u, 0x0400u, 0x0800u, 0x0009u, 0x0409u}) {
        char Buffer[128] = {};
        EXPECT_GT(FormatMessageA(SystemText, nullptr, ERROR_INVALID_HANDLE, Language, Buffer, sizeof Buffer, nullptr),
                  0u)
            << std::hex << Language;
    }
    // A null buffer claimed to be large.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(FormatMessageA(SystemText, nullptr, ERROR_INVALID_HANDLE, 0, nullptr, 100, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(LastError, BelongsToTheCallingThread)
{
    SetLastError(ERROR_INVALID_HANDLE);
    DWORD SeenByOther = 0xFFFF;
    DWORD OtherAfterSet = 0;
    std::thread Other([&] {
        SeenByOther = GetLastError();
        SetLastError(ERROR_NO_MORE_ITEMS);
        OtherAfterSet = GetLastError();
    });
    Other.join();
    EXPECT_EQ(SeenByOther, static_cast<DWORD>(ERROR_SUCCESS)) << "a new thread starts with no error";
    EXPECT_EQ(OtherAfterSet, static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << "the other thread's error stayed there";
}

} // namespace
