// The main window: a class-name edit, a button and the list a click fills with the class's devices.
#pragma once

#include <Classes.h>
#include <Controls.h>
#include <Forms.h>
#include <StdCtrls.h>

#include "SetupApi.h"

class TForm1 : public TForm {
public: // bound by name from the stored layout
    TListBox* ListBox1 = nullptr;
    TButton* Button1 = nullptr;
    TEdit* Edit1 = nullptr;
    void Button1Click(TObject* Sender);

public:
    explicit TForm1(TComponent* Owner);
    void guid2str(const GUID& Guid, AnsiString& Text);
    void FormatMessage1(const AnsiString& Name);

    const TPublishedTable& Published() const override;
};

extern TForm1* Form1;

// The listing state, kept from one click to the next for the life of the program.
extern GUID ClassGuid;
extern HDEVINFO DevInfo;
extern SP_DEVINFO_DATA DevInfoData;
extern DWORD DevIndex;
