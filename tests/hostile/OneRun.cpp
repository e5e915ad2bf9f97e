// One whole window run for valgrind: the application, Form1 from its layout, a click on System, closed.
#include <cstdio>

#include <Unit1.h>

int main()
{
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1->Show();
    Form1->Edit1->SetText("System");
    Form1->Button1->Click();
    const int Lines = Form1->ListBox1->Items->Count();
    for (int I = 0; I < Lines; ++I)
        std::printf("%s\n", Form1->ListBox1->Items->Strings(I).c_str());
    Form1->Close();
    delete Application;
    Application = nullptr;
    return Lines >= 2 ? 0 : 1;
}
