// The list box over QListWidget: lines kept byte for byte, each shown on one row.
#include <QListWidget>
#include <QStyledItemDelegate>

#include <stdexcept>

#include "NativeControl.h"
#include "StdCtrls.h"

namespace {

// What a row shows of a line: invalid UTF-8 as U+FFFD, and every control or line-breaking character
// as a space, so that a line never spreads over two rows (system texts end in CR LF).
QString RowText(const AnsiString& Line)
{
    QString Text = vcl_qt::ToQString(Line);
    for (QChar& C : Text) {
        const char16_t U = C.unicode();
        if (U < 0x20 || (U >= 0x7F && U < 0xA0) || U == 0x2028 || U == 0x2029)
            C = QLatin1Char(' ');
    }
    return Text;
}

// Rows of the list box's item height, whatever the font would ask for.
class TRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int Height = 13;

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        return {QStyledItemDelegate::sizeHint(Option, Index).width(), Height};
    }
};

class TListBoxStrings : public TStrings {
public:
    explicit TListBoxStrings(QListWidget* AWidget) : FWidget(AWidget) {}

    void Clear() override
    {
        FLines.clear();
        if (FWidget != nullptr)
            FWidget->clear();
    }

    void Add(const AnsiString& S) override
    {
        FLines.push_back(S);
        // addItem only schedules a repaint: thousands of lines cost one paint, not one each.
        if (FWidget != nullptr)
            FWidget->addItem(RowText(S));
    }

    int Count() const override { return static_cast<int>(FLines.size()); }

    AnsiString Strings(int Index) const override
    {
        if (Index < 0 || Index >= Count())
            throw std::out_of_range("TListBox::Items: index " + std::to_string(Index) + " outside 0.." +
                                    std::to_string(Count() - 1));
        return FLines[static_cast<std::size_t>(Index)];
    }

private:
    QPointer<QListWidget> FWidget;
    std::vector<AnsiString> FLines; // the exact bytes; the widget holds only what it shows
};

QListWidget* ListWidget(const TListBox* ListBox)
{
    return static_cast<QListWidget*>(NativeWidget(ListBox));
}

} // namespace

TListBox::TListBox(TWinControl* AParent)
    : TWinControl(AParent, AParent, vcl_qt::NewPeer<QListWidget>(AParent, "TListBox")),
      Items(new TListBoxStrings(ListWidget(this)))
{
    QListWidget* List = ListWidget(this);
    List->setSortingEnabled(false);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setUniformItemSizes(true);
    List->setWordWrap(false);
    List->setTextElideMode(Qt::ElideNone);
    auto* Delegate = new TRowDelegate(List);
    Delegate->Height = FItemHeight;
    List->setItemDelegate(Delegate);
}

TListBox::~TListBox()
{
    delete Items;
}

void TListBox::SetItemHeight(int Value)
{
    FItemHeight = Value;
    QListWidget* List = ListWidget(this);
    if (auto* Delegate = dynamic_cast<TRowDelegate*>(List->itemDelegate())) {
        Delegate->Height = Value;
        List->doItemsLayout();
    }
}
