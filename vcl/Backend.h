// The seam between the component library's platform-neutral part and its backend: what a backend implements.
//
// The API headers (Classes.h, Controls.h, StdCtrls.h, Forms.h) declare every class. The neutral part
// (Classes.cpp, Controls.cpp, Forms.cpp, StoredLayout.cpp) defines the objects, line lists, the
// controls' places in their parents and the tab order, published tables and the stored-layout reader.
// A backend is one folder under vcl/, picked by vcl/CMakeLists.txt, and defines the rest, which is
// exactly this:
//
//   TNativeControl  its own peer of a control (a widget, a window): declared by the backend, held by
//                   TWinControl through a pointer only, deleted by TNativeDeleter
//   TWinControl     Left, Top, Width, Height, SetBounds
//   TButton         TButton(Parent), ~TButton, Caption, SetCaption, Click (runs OnClick before it returns)
//   TEdit           TEdit(Parent), ~TEdit, Text, SetText
//   TListBox        TListBox(Parent) with the Items that show its lines (TStrings' Cleared and Added),
//                   ~TListBox, ItemHeight, SetItemHeight
//   TForm           TForm(Owner), ~TForm, Caption, SetCaption, Font, SetFont, SetColor, Show, Close,
//                   Visible, Loaded (the font and the tab order applied once the layout is read)
//   TApplication    TApplication, ~TApplication, Initialize, Run, ShowException
//   vcl_backend     the functions declared below
//
// and, in its CMakeLists.txt, vcl_add_resources() and vcl_add_executable_resources(). A member left out
// is an undefined symbol at link time. A backend publishes one header of its own, for its tests, from
// its include/ folder (QtNative.h, Win32Native.h); everything else in its folder is private to it.
#pragma once

#include "Classes.h"

namespace vcl_backend {

// The text of the resource of that name carried in the executable.
// Throws EStoredLayoutError when the executable carries no such resource.
AnsiString LoadResourceText(const AnsiString& Name);

} // namespace vcl_backend
