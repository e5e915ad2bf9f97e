// The resources every executable linking the program carries: the layout, icon, version and manifest.
#include <gtest/gtest.h>

#include <Backend.h>
#include <StoredLayout.h>

#include "WineEnvironment.h"

#include <winver.h>

namespace {

std::string Resource(LPCSTR Name, LPCSTR Type)
{
    HRSRC Found = FindResourceA(nullptr, Name, Type);
    if (Found == nullptr)
        return std::string();
    const void* Data = LockResource(LoadResource(nullptr, Found));
    return std::string(static_cast<const char*>(Data), SizeofResource(nullptr, Found));
}

TEST(Resources, StoredLayoutIsTheFormsTextFile)
{
    const AnsiString Layout = vcl_backend::LoadResourceText("TFORM1");
    EXPECT_EQ(Layout.rfind("object Form1: TForm1", 0), 0u);
    EXPECT_NE(Layout.find("Text = 'USB'"), std::string::npos);
    EXPECT_THROW(vcl_backend::LoadResourceText("TFORM2"), EStoredLayoutError);
}

TEST(Resources, IconIsThirtyTwoPixels)
{
    HICON Icon = LoadIconA(GetModuleHandleA(nullptr), "MAINICON");
    ASSERT_NE(Icon, nullptr);
    ICONINFO Info{};
    ASSERT_TRUE(GetIconInfo(Icon, &Info));
    BITMAP Bitmap{};
    GetObjectA(Info.hbmColor != nullptr ? Info.hbmColor : Info.hbmMask, sizeof Bitmap, &Bitmap);
    EXPECT_EQ(Bitmap.bmWidth, 32);
    DeleteObject(Info.hbmColor);
    DeleteObject(Info.hbmMask);
}

TEST(Resources, ManifestAsksForCommonControlsSixOnEverySupportedSystem)
{
    const std::string Manifest = Resource(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)); // RT_MANIFEST
    ASSERT_FALSE(Manifest.empty());
    for (const char* Part : {"Microsoft.Windows.Common-Controls", "version=\"6.0.0.0\"", "asInvoker",
                             "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
                             "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})
        EXPECT_NE(Manifest.find(Part), std::string::npos) << Part;
}

TEST(Resources, VersionInformationNamesTheProgram)
{
    char Path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, Path, sizeof Path), 0u);
    DWORD Handle = 0;
    const DWORD Size = GetFileVersionInfoSizeA(Path, &Handle);
    ASSERT_GT(Size, 0u);
    std::vector<char> Data(Size);
    ASSERT_TRUE(GetFileVersionInfoA(Path, 0, Size, Data.data()));

    VS_FIXEDFILEINFO* Fixed = nullptr;
    UINT Length = 0;
    ASSERT_TRUE(VerQueryValueA(Data.data(), "\\", reinterpret_cast<void**>(&Fixed), &Length));
    EXPECT_EQ(Fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(Fixed->dwFileVersionLS, 0u);

    char* Description = nullptr;
    ASSERT_TRUE(VerQueryValueA(Data.data(), "\\StringFileInfo\\040904E4\\FileDescription",
                               reinterpret_cast<void**>(&Description), &Length));
    EXPECT_STREQ(Description, "classdevs");
}

} // namespace
