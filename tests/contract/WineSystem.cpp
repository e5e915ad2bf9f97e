// The Windows run of the setup API cases: the system's own setup API, which the tests' main has checked
// is Wine's in the tests' private prefix. Nothing to prepare.
#include "WineWorld.h"

namespace wine_world {

bool OnWine()
{
    HMODULE Ntdll = GetModuleHandleA("ntdll.dll");
    return Ntdll != nullptr && GetProcAddress(Ntdll, "wine_get_version") != nullptr;
}

void Enter() {}

void Leave() {}

} // namespace wine_world
