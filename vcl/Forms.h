// Forms and the application object: a form is built from its stored layout, the first one is the main window.
#pragma once

#include <exception>

#include "Controls.h"

class TForm;

// What a form offers its stored layout: its control fields and event handlers, by name.
class TPublishedTable {
public:
    explicit TPublishedTable(AnsiString AClassName) : FClassName(std::move(AClassName)) {}

    template <class F, class C> TPublishedTable& Field(const char* AName, C* F::*AMember)
    {
        FFields.push_back({AName, [AMember](TForm& Form, TComponent* Component) {
                               auto* Typed = dynamic_cast<C*>(Component);
                               if (Typed == nullptr)
                                   return false;
                               static_cast<F&>(Form).*AMember = Typed;
                               return true;
                           }});
        return *this;
    }

    template <class F> TPublishedTable& Method(const char* AName, void (F::*AHandler)(TObject*))
    {
        FMethods.push_back({AName, [AHandler](TForm& Form) -> TNotifyEvent {
                                F* Target = &static_cast<F&>(Form);
                                return [Target, AHandler](TObject* Sender) { (Target->*AHandler)(Sender); };
                            }});
        return *this;
    }

    const AnsiString& ClassName() const { return FClassName; }

    enum class TBind { Bound, NoSuchField, WrongClass };
    // Stores Component in the field named AName of Form.
    TBind BindField(TForm& Form, const AnsiString& AName, TComponent* Component) const;
    // The handler named AName bound to Form; an empty event when the form has no such handler.
    TNotifyEvent FindMethod(TForm& Form, const AnsiString& AName) const;

private:
    struct TFieldEntry {
        AnsiString Name;
        std::function<bool(TForm&, TComponent*)> Bind;
    };
    struct TMethodEntry {
        AnsiString Name;
        std::function<TNotifyEvent(TForm&)> Bind;
    };
    AnsiString FClassName;
    std::vector<TFieldEntry> FFields;
    std::vector<TMethodEntry> FMethods;
};

// A top-level window. A derived form declares its controls and handlers through Published().
class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    AnsiString Caption() const;
    void SetCaption(const AnsiString& Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    // The font as shown (under Win32 at the height scaled to the DPI the form is shown at), and as
    // the layout or the program gave it.
    const TFont& Font() const;
    const TFont& GivenFont() const { return FFont; }
    void SetFont(const TFont& Value);
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }
    int TextHeight() const { return FTextHeight; }
    void SetTextHeight(int Value) { FTextHeight = Value; }

    void Show();
    void Close();
    bool Visible() const;

    // Builds the form from its stored layout text: creates each object by its class, sets its
    // properties, binds it to the field of its name and its events to the named handlers.
    // Throws EStoredLayoutError naming the object, the property and the line of what it cannot take.
    void ReadLayout(const AnsiString& LayoutText);

    virtual const TPublishedTable& Published() const = 0;

private:
    // After the layout is read: the backend applies the font and the tab order to the controls.
    void Loaded();

    TColor FColor = clBtnFace;
    TFont FFont; // as given
    int FPixelsPerInch = 96;
    int FTextHeight = 13;
};

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Sets up the platform's application object; reads no command line.
    void Initialize();

    // Creates a form of class F from the stored layout named after its class in capitals (TFORM1).
    // The first form created becomes the main window.
    template <class F> void CreateForm(F*& Reference)
    {
        F* Form = new F(this);
        Reference = Form;
        InitForm(Form);
    }

    // Runs the message loop until the main window is closed.
    void Run();

    TForm* MainForm() const { return FMainForm; }

    // Reports an error that ends start-up (a stored layout that cannot be read).
    void ShowException(const std::exception& E);

private:
    void InitForm(TForm* Form);

    TForm* FMainForm = nullptr;
};

extern TApplication* Application;
