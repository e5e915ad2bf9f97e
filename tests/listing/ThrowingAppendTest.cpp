// A run whose append throws, as appending does when memory runs out, still hands its device set back.
// Its own program: it replaces the global allocation functions, and its one click must be the process's first.
#include <gtest/gtest.h>

#include <Form1Lines.h>
#include <TestCatalog.h>

#include <cstdlib>
#include <new>

#include "Unit1.h"

namespace {

// Armed, the calling thread's next allocation fails as an exhausted heap's would.
thread_local bool FailNextAllocation = false;

} // namespace

void* operator new(std::size_t Size)
{
    if (FailNextAllocation) {
        FailNextAllocation = false;
        throw std::bad_alloc();
    }
    if (void* Block = std::malloc(Size != 0 ? Size : 1))
        return Block;
    throw std::bad_alloc();
}

void* operator new[](std::size_t Size)
{
    return ::operator new(Size);
}

// The nothrow forms too: every allocation and release of the program goes through malloc and free here.
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(Size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept
{
    return ::operator new(Size, std::nothrow);
}

void operator delete(void* Block, const std::nothrow_t&) noexcept
{
    std::free(Block);
}

void operator delete[](void* Block, const std::nothrow_t&) noexcept
{
    std::free(Block);
}

void operator delete(void* Block) noexcept
{
    std::free(Block);
}

void operator delete[](void* Block) noexcept
{
    std::free(Block);
}

void operator delete(void* Block, std::size_t) noexcept
{
    std::free(Block);
}

void operator delete[](void* Block, std::size_t) noexcept
{
    std::free(Block);
}

namespace {

using form1_lines::Lines;
using form1_lines::ListLines;

constexpr GUID DisplayGuid = {0x4D36E968, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
const std::string DisplayLine = "4D36E968-E325-11CE-BF-C1-08-00-2B-E1-03-18";

// Arms the failure once the description of the first device has been read, so that the allocation that
// fails is the one the run makes to append that device's line. Notes the set the run was holding then.
class FailingAppendCatalog : public testing_catalog::TestCatalog {
public:
    DWORD Description(const GUID& ClassGuid, const std::string& Device, std::string& Text) override
    {
        const DWORD Error = TestCatalog::Description(ClassGuid, Device, Text);
        if (Armed) {
            Armed = false;
            SetHeld = DevInfo;
            FailNextAllocation = true;
        }
        return Error;
    }

    bool Armed = true;
    HDEVINFO SetHeld = INVALID_HANDLE_VALUE;
};

TEST(ThrowingAppend, TheSetIsHandedBackAndTheNextRunIsWhole)
{
    Application->Initialize();
    Application->CreateForm(Form1);
    auto Owned = std::make_unique<FailingAppendCatalog>();
    FailingAppendCatalog& Catalog = *Owned;
    Catalog.AddClass("Display", DisplayGuid).AddDevice(DisplayGuid, {"display/0", "Wine Adapter"});
    std::unique_ptr<winapi::DeviceCatalog> Previous = winapi::InstallCatalog(std::move(Owned));

    // The handler itself, not Click(): the exception is not to cross the widget toolkit's frames.
    ASSERT_EQ(Form1->ListBox1->Items->Count(), 0) << "the line store must start empty, with no room reserved";
    Form1->Edit1->SetText("Display");
    EXPECT_THROW(Form1->Button1Click(Form1->Button1), std::bad_alloc);
    ASSERT_FALSE(Catalog.Armed) << "the run never read the device's description";
    ASSERT_NE(Catalog.SetHeld, INVALID_HANDLE_VALUE);
    EXPECT_EQ(DevInfo, INVALID_HANDLE_VALUE);
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(SetupDiDestroyDeviceInfoList(Catalog.SetHeld)) << "the run left its set behind";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(ListLines(), Lines{DisplayLine}) << "the line that failed to append is not half there";

    EXPECT_EQ(form1_lines::ClickLines("Display"),
              (Lines{DisplayLine, "Wine Adapter", "SetupDiEnumDeviceInfo:No more data is available.\r\n"}));
    EXPECT_EQ(DevInfo, INVALID_HANDLE_VALUE);
    winapi::InstallCatalog(std::move(Previous));
}

} // namespace
