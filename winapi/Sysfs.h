// Bounded reads of sysfs attributes and /proc files, and the small parsers the device rules need.
#pragma once

#include <cstddef>
#include <string>

namespace winapi::sysfs {

// A sysfs attribute is at most a page; anything longer is cut off rather than read on and on.
constexpr std::size_t AttributeLimit = 4096;
// /proc/cpuinfo grows with the number of CPUs; mountinfo with the mounts.
constexpr std::size_t ProcFileLimit = 4 * 1024 * 1024;

// The first Limit bytes of the file at Path, as they are (binary safe). False when it cannot be read.
bool ReadFile(const std::string& Path, std::string& Content, std::size_t Limit);

// Dir/Name as text: cut at the first NUL, leading and trailing white space removed. Empty when missing.
std::string Text(const std::string& Dir, const char* Name);

// Dir/Name as raw bytes (EDID), at most Limit. Empty when missing.
std::string Binary(const std::string& Dir, const char* Name, std::size_t Limit = AttributeLimit);

// Dir/Name parsed as a hexadecimal number ("0x0c0330", "1d6b", " 09"). False when missing or not a number.
bool Hex(const std::string& Dir, const char* Name, unsigned long& Value);
// Dir/Name parsed as a decimal number.
bool Decimal(const std::string& Dir, const char* Name, unsigned long long& Value);

std::string Trim(const std::string& Value);

// An input capability bitmap as sysfs prints it: words of the kernel's long, in hexadecimal, the most
// significant word first ("120013" or "3 0 0 fffffffe"). True when bit Bit is set.
bool BitmapHas(const std::string& Bitmap, unsigned Bit);

// Whether Name is Prefix followed by one or more decimal digits and nothing else ("cpu12" for "cpu").
bool IsNumbered(const std::string& Name, const char* Prefix);

}  // namespace winapi::sysfs
