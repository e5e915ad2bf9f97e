// The rule of tests/support/skip.sh for GoogleTest: a test that cannot run here is skipped with the
// reason, and fails in CI (CI=true), where nothing may be skipped so.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

inline bool InCi()
{
    const char* Ci = std::getenv("CI");
    return Ci != nullptr && std::strcmp(Ci, "true") == 0;
}

// In a test body (or a void function it calls).
#define SKIP_OR_FAIL(Reason)                                                                                           \
    do {                                                                                                               \
        if (InCi())                                                                                                    \
            FAIL() << Reason << " (in CI nothing is skipped)";                                                         \
        GTEST_SKIP() << Reason;                                                                                        \
    } while (false)
