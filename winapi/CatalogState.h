// What the sysfs catalog keeps for its whole life: the hwdb's answers. The hwdb file stays as it was
// mapped when the catalog first asked, so an answer never changes while the catalog lives.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace winapi {

// The hwdb's value of Property for a lookup key (a modalias, or "usb:v1D6Bp0002"); empty when it has none.
using HwdbQuery = std::function<std::string(const std::string& Key, const char* Property)>;

class CatalogState {
public:
    explicit CatalogState(HwdbQuery Hwdb) : FHwdb(std::move(Hwdb)) {}

    // Asked once per key and property: many devices share their IDs (hubs, the same keyboard twice).
    const std::string& Hwdb(const std::string& Key, const char* Property);

private:
    HwdbQuery FHwdb;
    // By key, each property asked of it and the hwdb's value.
    std::unordered_map<std::string, std::vector<std::pair<std::string, std::string>>> FAnswers;
};

} // namespace winapi
