// The setup API contract as one table of cases: each states its call, the code it must leave and where
// that code comes from, and where Wine is allowed to answer otherwise. With them, FormatMessageA's texts
// for the codes the calls leave, as the program's error lines show them. Run against winapi/ on Linux and
// against the system's calls on Windows builds (under Wine); the fuzzer's model takes its codes from here.
#pragma once

#include <SetupApi.h>

#include <string>
#include <vector>

namespace setupapi_cases {

enum class Id {
    NamesKnown,
    NamesKnownInOtherCase,
    NamesUnknown,
    NamesEmpty,
    NamesNull,
    NamesCountOnly,
    NamesListShorterThanCount,
    NamesNullListWithSize,
    NamesWithoutCount,
    ClassDevsOfAClass,
    ClassDevsWithoutAClass,
    EnumFirst,
    EnumPastTheEnd,
    EnumLastIndex,
    EnumEmptySet,
    EnumNullHandle,
    EnumInvalidHandleValue,
    EnumDestroyedHandle,
    EnumNullRecord,
    EnumRecordSizeZero,
    EnumRecordOfTheOtherWordSize,
    PropertyDescription,
    PropertyExactFit,
    PropertyWithoutOutputs,
    PropertyShortBuffer,
    PropertySizeOnly,
    PropertyNullBufferWithSize,
    PropertyNullBufferBeforeProperty,
    PropertyUnknown,
    PropertyFarOutOfRange,
    PropertyTheDeviceLacks,
    PropertyNullHandle,
    PropertyInvalidHandleValue,
    PropertyNullRecord,
    PropertyRecordSizeZero,
    PropertyRecordOfTheOtherWordSize,
    PropertyRecordNeverFilled,
    DestroyLive,
    DestroyNullHandle,
    DestroyInvalidHandleValue,
    DestroyTwice,
    MessageSuccess,
    MessageInvalidHandle,
    MessageNotEnoughMemory,
    MessageInvalidData,
    MessageInvalidParameter,
    MessageInsufficientBuffer,
    MessageNoMoreItems,
    MessageInvalidFlags,
    MessageNotFound,
    MessageInvalidUserBuffer,
    MessageNoneForInvalidClass,
    MessageNoneForInvalidRegProperty,
    MessageNoneForNoSuchDevinst,
    MessageNoneForAnUnknownCode,
    MessageBufferExactFit,
    MessageBufferWithoutRoomForTheNul,
    MessageBufferOfOne,
    MessageBufferSizeZero,
    MessageWithoutASource,
};

// The last id: the table holds one case for each id up to it.
constexpr Id LastId = Id::MessageWithoutASource;

// How Wine's answer may differ from the documented one.
enum class OnWine {
    Same,            // Wine answers as the case says
    LeavesLastError, // Wine fails as it should but leaves the last error as it was
    NotRun,          // the case would make Wine read through a pointer it was never given
    OwnText,         // Wine succeeds with a text of its own wording (the case's WineText)
};

// What one call did: its result, the last error right after it, and what it wrote where it must not
// (or failed to write where it must); FormatMessageA's cases also hand back the text written.
struct Outcome {
    bool Succeeded = false;
    DWORD Error = 0;
    std::vector<std::string> Faults;
    std::string Text;
};

// The last error set before every call, so that a call that leaves it alone shows.
constexpr DWORD Untouched = 0xDEADBEEF;

struct Case {
    Id Which;
    const char* Name;
    // ERROR_SUCCESS: the call succeeds (the last error is then not part of the contract); otherwise it
    // fails and leaves this code.
    DWORD Error;
    const char* Source;
    OnWine Wine;
    const char* WineNote;
    Outcome (*Run)();
    // FormatMessageA's cases that succeed: the text the call must write, with its CR LF, and where
    // OnWine::OwnText, the one Wine writes instead. Null for every other case.
    const char* Text = nullptr;
    const char* WineText = nullptr;
};

const std::vector<Case>& Cases();
const Case& Find(Id Which);
inline DWORD Code(Id Which)
{
    return Find(Which).Error;
}

// The first property number the platform does not define (SPDRP_MAXIMUM_PROPERTY).
constexpr DWORD FirstUndefinedProperty = 0x25;

} // namespace setupapi_cases
