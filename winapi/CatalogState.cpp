// The hwdb's answers, asked once for the catalog's life.
#include "CatalogState.h"

namespace winapi {

const std::string& CatalogState::Hwdb(const std::string& Key, const char* Property)
{
    auto Answers = FAnswers.find(Property);
    if (Answers == FAnswers.end())
        Answers = FAnswers.emplace(Property, std::unordered_map<std::string, std::string>()).first;
    auto Found = Answers->second.find(Key);
    if (Found == Answers->second.end())
        Found = Answers->second.emplace(Key, Key.empty() || !FHwdb ? std::string() : FHwdb(Key, Property)).first;
    return Found->second;
}

} // namespace winapi
