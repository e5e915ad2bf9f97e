// The start of the hostile-input tests: private empty HOME and XDG directories, Qt's offscreen platform, Form1.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <Unit1.h>

#include "ProcessProbe.h"

namespace {

std::vector<std::string> Directories;
std::string Root;

// Every place a program conventionally writes to is a fresh empty directory of this run: whatever
// appears there afterwards was written by the run.
void MakePrivateDirectories()
{
    char Template[] = "/tmp/classdevs-hostile-XXXXXX";
    const char* Made = mkdtemp(Template);
    if (Made == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    Root = Made;
    const std::pair<const char*, const char*> Variables[] = {{"HOME", "home"},
                                                             {"XDG_CONFIG_HOME", "config"},
                                                             {"XDG_CACHE_HOME", "cache"},
                                                             {"XDG_DATA_HOME", "data"},
                                                             {"XDG_STATE_HOME", "state"},
                                                             {"XDG_RUNTIME_DIR", "runtime"},
                                                             {"TMPDIR", "tmp"},
                                                             {nullptr, "cwd"}};
    for (const auto& [Variable, Name] : Variables) {
        const std::string Path = Root + "/" + Name;
        std::filesystem::create_directory(Path);
        std::filesystem::permissions(Path, std::filesystem::perms::owner_all);
        if (Variable != nullptr)
            setenv(Variable, Path.c_str(), 1);
        else if (chdir(Path.c_str()) != 0)
            std::exit(1);
        Directories.push_back(Path);
    }
}

class TOffscreenForm1 : public testing::Environment {
public:
    void SetUp() override
    {
        const char* Platform = std::getenv("QT_QPA_PLATFORM");
        ASSERT_TRUE(Platform != nullptr && std::strcmp(Platform, "offscreen") == 0)
            << "run through CTest, which sets QT_QPA_PLATFORM=offscreen";
        Application->Initialize();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        Application->CreateForm(Form1);
        ASSERT_NE(Form1, nullptr);
    }

    void TearDown() override
    {
        delete Application;
        Application = nullptr;
        std::error_code Ignored;
        std::filesystem::remove_all(Root, Ignored);
    }
};

} // namespace

namespace probe {

const std::vector<std::string>& PrivateDirectories()
{
    return Directories;
}

} // namespace probe

int main(int argc, char** argv)
{
    MakePrivateDirectories();
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new TOffscreenForm1);
    return RUN_ALL_TESTS();
}
