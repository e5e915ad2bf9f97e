// Objects, line lists and ownership: the platform-neutral part of the base types.
#include "Classes.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

TObject::~TObject() = default;

void TStrings::Clear()
{
    FLines.clear();
    Cleared();
}

void TStrings::Add(AnsiString S)
{
    FLines.push_back(std::move(S));
    Added(Count() - 1);
}

AnsiString TStrings::Strings(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("line " + std::to_string(Index) + " of " + std::to_string(Count()) + " (0.." +
                                std::to_string(Count() - 1) + ")");
    return FLines[static_cast<std::size_t>(Index)];
}

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner)
{
    if (FOwner != nullptr)
        FOwner->FComponents.push_back(this);
}

TComponent::~TComponent()
{
    // Last created first; each one leaves the list before it is destroyed, so that its own
    // destructor (which looks for itself in its owner) and any it triggers see a consistent list.
    while (!FComponents.empty()) {
        TComponent* Last = FComponents.back();
        FComponents.pop_back();
        Last->FOwner = nullptr;
        delete Last;
    }
    if (FOwner != nullptr) {
        auto& Siblings = FOwner->FComponents;
        // Searched from the back: components usually go in the reverse order of their creation.
        auto It = std::find(Siblings.rbegin(), Siblings.rend(), this);
        if (It != Siblings.rend())
            Siblings.erase(std::next(It).base());
    }
}
