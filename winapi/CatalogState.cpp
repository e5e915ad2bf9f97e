// The hwdb's answers, asked once for the catalog's life.
#include "CatalogState.h"

namespace winapi {

const std::string& CatalogState::Hwdb(const std::string& Key, const char* Property)
{
    auto& Asked = FAnswers[Key];
    for (const auto& [Name, Value] : Asked)
        if (Name == Property)
            return Value;
    Asked.emplace_back(Property, Key.empty() || !FHwdb ? std::string() : FHwdb(Key, Property));
    return Asked.back().second;
}

} // namespace winapi
