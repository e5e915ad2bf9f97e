// What the platform-neutral part of the component library asks of the backend (not part of the API).
#pragma once

#include "Classes.h"

namespace vcl_backend {

// The text of the resource of that name carried in the executable.
// Throws EStoredLayoutError when the executable carries no such resource.
AnsiString LoadResourceText(const AnsiString& Name);

}  // namespace vcl_backend
