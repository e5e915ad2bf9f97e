// The classes and devices the setup API cases rely on: what Wine 8's setup API holds in a new prefix,
// and what the Linux run of the cases puts into its in-memory catalog to stand for it.
#pragma once

#include <SetupApi.h>

namespace wine_world {

constexpr const char* DisplayName = "Display";
constexpr GUID DisplayGuid = {0x4D36E968, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
// The Display class's one device.
constexpr const char* DisplayAdapter = "Wine Adapter";

constexpr const char* HidClassName = "HIDClass";
constexpr GUID HidClassGuid = {0x745A17A0, 0x74D3, 0x11D0, {0xB6, 0xFE, 0x00, 0xA0, 0xC9, 0x0F, 0x57, 0xDA}};
constexpr const char* SystemName = "System";
constexpr GUID SystemGuid = {0x4D36E97D, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

// A GUID no class bears.
constexpr GUID UnknownGuid = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

// Where the cases run: Wine (the system's setup API and kernel32) or winapi/ over the in-memory catalog.
// Enter prepares what is ours to prepare there (the catalog; under Wine, the texts' language); Leave puts
// back what was there.
bool OnWine();
void Enter();
void Leave();

} // namespace wine_world
