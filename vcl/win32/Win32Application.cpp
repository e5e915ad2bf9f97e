// Win32 backend: the application object and its message loop with dialog-style keyboard navigation.
#include <Forms.h>

#include "Win32Form.h"

#include <commctrl.h>

#include <string>

namespace {

// A static object rather than a heap one: at program end it destroys the forms it owns, and with
// them their windows and GDI objects, while user32 is still there.
TApplication TheApplication;

bool IsFormWindow(HWND Window)
{
    char ClassName[64];
    return GetClassNameA(Window, ClassName, sizeof ClassName) > 0 && lstrcmpA(ClassName, FormWindowClass()) == 0;
}

std::string ProgramTitle()
{
    char Path[MAX_PATH];
    const DWORD Length = GetModuleFileNameA(nullptr, Path, sizeof Path);
    std::string Title(Path, Length < sizeof Path ? Length : 0);
    const size_t Slash = Title.find_last_of("\\/");
    if (Slash != std::string::npos)
        Title.erase(0, Slash + 1);
    const size_t Dot = Title.rfind('.');
    if (Dot != std::string::npos && Dot > 0)
        Title.erase(Dot);
    return Title.empty() ? std::string("Error") : Title;
}

} // namespace

TApplication* Application = &TheApplication;

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication()
{
    // The forms are destroyed by ~TComponent, after this object is no longer the application.
    if (Application == this)
        Application = nullptr;
}

// Loads the common controls library the manifest asks for (version 6), so the standard controls
// are drawn in the system's current style.
void TApplication::Initialize()
{
    INITCOMMONCONTROLSEX Controls{};
    Controls.dwSize = sizeof Controls;
    Controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&Controls);
    FormWindowClass();
}

void TApplication::Run()
{
    if (FMainForm == nullptr || FMainForm->Native()->Handle() == nullptr)
        return;
    FMainForm->Show();

    MSG Message;
    while (GetMessageA(&Message, nullptr, 0, 0) > 0) {
        // Tab and Shift+Tab between the controls, arrows in the list; Enter and Escape become
        // IDOK / IDCANCEL, which the form ignores.
        HWND Root = Message.hwnd != nullptr ? GetAncestor(Message.hwnd, GA_ROOT) : nullptr;
        if (Root != nullptr && IsFormWindow(Root) && IsDialogMessageA(Root, &Message))
            continue;
        TranslateMessage(&Message);
        DispatchMessageA(&Message);
    }
}

void TApplication::ShowException(const std::exception& E)
{
    HWND Owner = FMainForm != nullptr ? FMainForm->Native()->Handle() : nullptr;
    MessageBoxA(Owner, E.what(), ProgramTitle().c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}
