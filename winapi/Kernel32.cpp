// kernel32 for Linux: the calling thread's last error and FormatMessageA over the message table we carry.
#include <windows.h>

#include <cstring>

namespace {

// MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL) is 0 and picks the default; the table is US English, so the
// English ids and the user/system defaults are accepted too. Any other language has no text here.
constexpr DWORD ERROR_RESOURCE_LANG_NOT_FOUND = 1815;
constexpr DWORD FORMAT_MESSAGE_MAX_WIDTH_MASK = 0x000000FF;

thread_local DWORD LastError = ERROR_SUCCESS;

struct Message {
    DWORD Code;
    const char* Text;
};

// The system's texts for the codes this layer sets. The setup API's own codes (0xE000xxxx) have no
// system text on Windows either, so they are not here.
constexpr Message Messages[] = {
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

const char* FindMessage(DWORD Code)
{
    for (const Message& Entry : Messages)
        if (Entry.Code == Code)
            return Entry.Text;
    return nullptr;
}

bool KnownLanguage(DWORD LanguageId)
{
    switch (LanguageId) {
    case 0x0000: // neutral: the default language
    case 0x0400: // user default
    case 0x0800: // system default
    case 0x0009: // English
    case 0x0409: // English (United States)
        return true;
    default:
        return false;
    }
}

DWORD Fail(DWORD Error)
{
    LastError = Error;
    return 0;
}

} // namespace

extern "C" {

DWORD WINAPI GetLastError(void)
{
    return LastError;
}

void WINAPI SetLastError(DWORD dwErrCode)
{
    LastError = dwErrCode;
}

DWORD WINAPI FormatMessageA(DWORD dwFlags, LPCVOID /*lpSource*/, DWORD dwMessageId, DWORD dwLanguageId, LPSTR lpBuffer,
                            DWORD nSize, va_list* /*Arguments*/)
{
    // Only the system's table is carried, and the caller's own buffer: allocation, strings, modules and
    // line-width reformatting are not. The texts hold no inserts, so IGNORE_INSERTS and ARGUMENT_ARRAY
    // change nothing.
    const DWORD Supported = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ARGUMENT_ARRAY;
    if ((dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || (dwFlags & ~Supported) != 0 ||
        (dwFlags & FORMAT_MESSAGE_MAX_WIDTH_MASK) != 0)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!KnownLanguage(dwLanguageId))
        return Fail(ERROR_RESOURCE_LANG_NOT_FOUND);

    const char* Text = FindMessage(dwMessageId);
    if (Text == nullptr)
        return Fail(ERROR_MR_MID_NOT_FOUND);

    const std::size_t Length = std::strlen(Text);
    if (nSize < Length + 1)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    if (lpBuffer == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    std::memcpy(lpBuffer, Text, Length + 1);
    // Windows leaves the last error alone on success; so do we.
    return static_cast<DWORD>(Length);
}

} // extern "C"
