// The Windows run of the setup API cases: the system's own calls, which the tests' main has checked
// are Wine's in the tests' private prefix. The devices are Wine's; the texts are asked for in US
// English, whatever language the prefix's user has.
#include "WineWorld.h"

namespace wine_world {

namespace {

LCID PreviousLocale = 0;

} // namespace

bool OnWine()
{
    HMODULE Ntdll = GetModuleHandleA("ntdll.dll");
    return Ntdll != nullptr && GetProcAddress(Ntdll, "wine_get_version") != nullptr;
}

// FormatMessageA in the default language (0) looks for the thread's language before the user's: with
// LANG=de_DE.UTF-8 Wine's texts would be German.
void Enter()
{
    PreviousLocale = GetThreadLocale();
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT));
}

void Leave()
{
    SetThreadLocale(PreviousLocale);
}

} // namespace wine_world
