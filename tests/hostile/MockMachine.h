// The sysfs catalog over the made-up laptop of the winapi tests, for window-level tests under umockdev-wrapper.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <DeviceCatalog.h>
#include <SkipOrFail.h>
#include <SysfsCatalog.h>
#include <TestMachine.h>

// Makes the laptop and puts the sysfs catalog over it in place; never reads the real machine: outside
// umockdev-wrapper the test is skipped (and fails in CI).
inline std::unique_ptr<MockLaptop> MockMachine()
{
    if (!UnderUmockdevWrapper()) {
        if (InCi())
            ADD_FAILURE() << "not under umockdev-wrapper: this test would read the real machine";
        else
            std::fprintf(stderr, "SKIPPED: not under umockdev-wrapper (run it through ctest)\n");
        return nullptr;
    }
    auto Laptop = std::make_unique<MockLaptop>();
    if (!Laptop->Redirected()) {
        ADD_FAILURE() << "/sys is not the test bed's";
        return nullptr;
    }
    winapi::InstallCatalog(winapi::MakeSysfsCatalog(Laptop->Files(), Laptop->Hwdb()));
    return Laptop;
}

#define MOCK_MACHINE_OR_SKIP(Laptop)                                                                                   \
    do {                                                                                                               \
        Laptop = MockMachine();                                                                                        \
        if (!Laptop) {                                                                                                 \
            if (!HasFailure())                                                                                         \
                GTEST_SKIP() << "not under umockdev-wrapper";                                                          \
            return;                                                                                                    \
        }                                                                                                              \
    } while (false)
