// kernel32 on Linux: what FormatMessageA refuses and carries no text for, and the per-thread last error.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

constexpr DWORD SystemText = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
constexpr DWORD ERROR_RESOURCE_LANG_NOT_FOUND = 1815;

// The texts of the codes the layer sets, the buffer's room and the codes without a text are the
// contract's (tests/contract), checked against Wine's kernel32 as well. What follows is this layer's
// alone: Windows and Wine carry texts for thousands of codes, in the languages installed, and carry out
// flags this layer refuses.

// Only the codes the layer sets have a text here, though Windows has one for most of these.
TEST(FormatMessage, HasNoTextForCodesTheLayerNeverSets)
{
    const DWORD Codes[] = {1, 5, 316, ERROR_MR_MID_NOT_FOUND};
    for (DWORD Code : Codes) {
        char Buffer[64];
        std::memset(Buffer, '#', sizeof Buffer);
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(FormatMessageA(SystemText, nullptr, Code, 0, Buffer, sizeof Buffer, nullptr), 0u) << Code;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND)) << Code;
        EXPECT_EQ(Buffer[0], '#') << "nothing written for code " << Code;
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
