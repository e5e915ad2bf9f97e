// Windowed controls, the platform-neutral part: where a control is placed and the order Tab takes.
#include "Controls.h"

#include <algorithm>
#include <climits>

TWinControl::TWinControl(TComponent* AOwner, TWinControl* AParent, TNativePtr ANative)
    : TComponent(AOwner), FParent(AParent), FNative(std::move(ANative))
{
    if (FParent != nullptr)
        FParent->FControls.push_back(this);
}

TWinControl::~TWinControl()
{
    // The controls placed in this one go first, while its peer still exists: a peer's window or
    // widget would otherwise take theirs with it, and they would then reach for a parent that is gone.
    while (!FControls.empty())
        delete FControls.back();
    if (FParent != nullptr) {
        auto& Siblings = FParent->FControls;
        Siblings.erase(std::remove(Siblings.begin(), Siblings.end(), this), Siblings.end());
    }
}

std::vector<TWinControl*> TWinControl::TabOrdered() const
{
    std::vector<TWinControl*> Order = FControls;
    const auto Key = [](const TWinControl* Control) { return Control->TabOrder() < 0 ? INT_MAX : Control->TabOrder(); };
    std::stable_sort(Order.begin(), Order.end(),
                     [&Key](const TWinControl* A, const TWinControl* B) { return Key(A) < Key(B); });
    return Order;
}
