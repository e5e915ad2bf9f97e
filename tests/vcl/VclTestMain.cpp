// The start of the component library's tests: the application object on Qt's offscreen platform, torn down at the end.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

#include <Forms.h>

namespace {

class TOffscreenApplication : public testing::Environment {
public:
    void SetUp() override
    {
        // Never the developer's display: windows, focus and clicks must stay inside the test.
        const char* Platform = std::getenv("QT_QPA_PLATFORM");
        ASSERT_TRUE(Platform != nullptr && std::strcmp(Platform, "offscreen") == 0)
            << "run through CTest, which sets QT_QPA_PLATFORM=offscreen";
        Application->Initialize();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    }

    void TearDown() override
    {
        // The forms and the QApplication go here, in order, and not in static destruction.
        delete Application;
        Application = nullptr;
    }
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new TOffscreenApplication);
    return RUN_ALL_TESTS();
}
