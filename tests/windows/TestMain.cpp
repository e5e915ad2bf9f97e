// Entry of the Windows tests: checks the Wine they run under, then creates Form1 as the program does.
#include <gtest/gtest.h>

#include <Forms.h>

#include <cstdio>

#include "WineEnvironment.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const std::string Wrong = WrongEnvironment();
    if (!Wrong.empty()) {
        std::fprintf(stderr, "refusing to run: %s\n", Wrong.c_str());
        return 1;
    }
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
    } catch (const std::exception& E) {
        std::fprintf(stderr, "Form1 cannot be created: %s\n", E.what());
        return 1;
    }
    return RUN_ALL_TESTS();
}
