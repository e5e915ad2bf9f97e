// Names of ARM processor cores by the implementer and part-number fields of their MIDR, which /proc/cpuinfo prints.
#pragma once

#include <string>
#include <string_view>

namespace winapi::cores {

// The maker an ARM implementer code stands for, as its cores are sold ("ARM", "Apple", "Qualcomm"); empty when not
// known here.
std::string_view ImplementerName(unsigned long Implementer);

// The name of a core by its implementer and part number, as its maker writes it and without the maker ("Cortex-A72",
// "M1 Pro Firestorm", "Kryo 4XX Silver", "TaiShan v110"); empty when not known here.
std::string_view CoreName(unsigned long Implementer, unsigned long Part);

// A core's whole name, its maker's and its own ("ARM Cortex-A72"); "<maker> processor (part 0x...)" for a part
// not known here; empty for an implementer not known here.
std::string FullName(unsigned long Implementer, unsigned long Part);

} // namespace winapi::cores
