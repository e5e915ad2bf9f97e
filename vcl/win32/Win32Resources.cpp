// Win32 backend: texts carried in the executable as RCDATA resources (the stored layouts).
#include <Backend.h>
#include <StoredLayout.h>

#include "Win32Native.h"

namespace vcl_backend {

AnsiString LoadResourceText(const AnsiString& Name)
{
    HMODULE Module = GetModuleHandleA(nullptr);
    HRSRC Resource = FindResourceA(Module, Name.c_str(), reinterpret_cast<LPCSTR>(RT_RCDATA));
    HGLOBAL Loaded = Resource != nullptr ? LoadResource(Module, Resource) : nullptr;
    const void* Data = Loaded != nullptr ? LockResource(Loaded) : nullptr;
    if (Data == nullptr)
        throw EStoredLayoutError("the executable carries no resource " + Name);
    return AnsiString(static_cast<const char*>(Data), SizeofResource(Module, Resource));
}

} // namespace vcl_backend
