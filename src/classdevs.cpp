// Start-up: the application object, the main window from its stored layout, the message loop.
#include <Forms.h>

#include "Unit1.h"

int main()
{
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const std::exception& E) {
        Application->ShowException(E);
        return 1;
    }
    return 0;
}
