// Forms over Qt top-level widgets: caption, colour, font, tab order, showing and closing.
#include <QApplication>
#include <QFont>
#include <QPalette>

#include <algorithm>

#include "NativeControl.h"
#include "QtFormWidget.h"
#include "QtForms.h"

namespace {

vcl_qt::TFormWidget* FormWidget(const TForm* Form)
{
    return static_cast<vcl_qt::TFormWidget*>(NativeWidget(Form));
}

TNativePtr NewFormPeer()
{
    vcl_qt::RequireApplication("TForm");
    auto* Widget = new vcl_qt::TFormWidget(nullptr);
    // Closing only hides the widget: the form, its owner's to delete, goes with its widget.
    Widget->setAttribute(Qt::WA_DeleteOnClose, false);
    return TNativePtr(new TNativeControl(Widget));
}

QFont ToQFont(const TFont& Font)
{
    QFont Result;
    Result.setFamilies({vcl_qt::ToQString(Font.Name)});
    // A family this machine lacks ("MS Sans Serif" on Linux) falls back to the nearest sans serif.
    Result.setStyleHint(QFont::SansSerif);
    // Negative: the character height in pixels. Positive: the cell height, of which the character
    // takes about four fifths.
    if (Font.Height < 0)
        Result.setPixelSize(-Font.Height);
    else if (Font.Height > 0)
        Result.setPixelSize(std::max(1, (Font.Height * 4 + 2) / 5));
    Result.setBold(Font.Style.Bold);
    Result.setItalic(Font.Style.Italic);
    Result.setUnderline(Font.Style.Underline);
    Result.setStrikeOut(Font.Style.StrikeOut);
    return Result;
}

void ApplyFont(QWidget* Widget, const TFont& Font)
{
    // Set on the form, the font and its colour reach every control through Qt's propagation.
    Widget->setFont(ToQFont(Font));
    QPalette Palette = Widget->palette();
    const QColor Color = vcl_qt::ToQColor(Font.Color);
    for (QPalette::ColorRole Role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        Palette.setColor(Role, Color);
    Widget->setPalette(Palette);
}

} // namespace

QColor vcl_qt::ToQColor(TColor Color)
{
    if ((Color & 0x80000000u) != 0) {
        const QPalette Palette = QApplication::palette();
        switch (Color & 0xFFu) {
        case clBtnFace & 0xFFu:
            return Palette.color(QPalette::Button);
        case clWindowText & 0xFFu:
            return Palette.color(QPalette::WindowText);
        case clWindow & 0xFFu:
            return Palette.color(QPalette::Base);
        default:
            return Palette.color(QPalette::Window);
        }
    }
    return QColor(static_cast<int>(Color & 0xFFu), static_cast<int>((Color >> 8) & 0xFFu),
                  static_cast<int>((Color >> 16) & 0xFFu));
}

std::vector<TForm*>& vcl_qt::LiveForms()
{
    static std::vector<TForm*> Forms;
    return Forms;
}

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner, nullptr, NewFormPeer())
{
    FormWidget(this)->Form = this;
    SetColor(FColor);
    vcl_qt::LiveForms().push_back(this);
}

TForm::~TForm()
{
    auto& Forms = vcl_qt::LiveForms();
    Forms.erase(std::remove(Forms.begin(), Forms.end(), this), Forms.end());
    if (auto* Widget = FormWidget(this))
        Widget->Form = nullptr;
}

const TFont& TForm::Font() const
{
    return FFont;
}

AnsiString TForm::Caption() const
{
    return FormWidget(this)->Caption;
}

void TForm::SetCaption(const AnsiString& Value)
{
    FormWidget(this)->Caption = Value;
    // Qt drops "[*]" from a title (its place for a modified mark) unless it is doubled.
    FormWidget(this)->setWindowTitle(vcl_qt::ToQString(Value).replace(QLatin1String("[*]"), QLatin1String("[*][*]")));
}

void TForm::SetColor(TColor Value)
{
    FColor = Value;
    QWidget* Widget = FormWidget(this);
    QPalette Palette = Widget->palette();
    Palette.setColor(QPalette::Window, vcl_qt::ToQColor(Value));
    Widget->setPalette(Palette);
}

void TForm::SetFont(const TFont& Value)
{
    FFont = Value;
    if (FormWidget(this)->Loaded)
        ApplyFont(FormWidget(this), FFont);
}

void TForm::Show()
{
    FormWidget(this)->show();
}

void TForm::Close()
{
    FormWidget(this)->close();
}

bool TForm::Visible() const
{
    return FormWidget(this)->isVisible();
}

// Nothing is scaled here: Qt's high-DPI scaling already multiplies every size and the font by the
// screen's device pixel ratio, and in its device-independent pixels the screen is 96 DPI, the
// layout's PixelsPerInch. Scaling the layout as well would apply the ratio twice.
void TForm::Loaded()
{
    vcl_qt::TFormWidget* Widget = FormWidget(this);
    Widget->Loaded = true;
    ApplyFont(Widget, FFont);

    const std::vector<TWinControl*> Order = TabOrdered();
    for (std::size_t I = 1; I < Order.size(); ++I)
        QWidget::setTabOrder(NativeWidget(Order[I - 1]), NativeWidget(Order[I]));
}
