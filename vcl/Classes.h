// Base types of the component library: 8-bit text, objects, events, ownership and line lists.
#pragma once

#include <functional>
#include <string>
#include <vector>

// 8-bit text in the system's ANSI code page; UTF-8 on Linux.
using AnsiString = std::string;

class TObject {
public:
    virtual ~TObject();
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// An ordered list of lines, each kept byte for byte as it was added. Strings(Index) throws
// std::out_of_range outside 0..Count()-1. A control that shows lines derives from it and is told of
// each change once it is made; the lines themselves are kept here only.
class TStrings : public TObject {
public:
    void Clear();
    void Add(AnsiString S); // taken over: a line built for the list is not copied again
    int Count() const { return static_cast<int>(FLines.size()); }
    AnsiString Strings(int Index) const;

protected:
    // For what shows the lines: the line at Index, unchecked and not copied.
    const AnsiString& Line(int Index) const { return FLines[static_cast<std::size_t>(Index)]; }

    virtual void Cleared() {}
    // The line at Index (the last one) was added.
    virtual void Added(int Index) { static_cast<void>(Index); }

private:
    std::vector<AnsiString> FLines;
};

// Lines held in memory only.
class TStringList : public TStrings {};

// An object with an owner and a name; an owner destroys what it owns, last created first.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    const AnsiString& Name() const { return FName; }
    void SetName(const AnsiString& AName) { FName = AName; }

private:
    TComponent* FOwner;
    AnsiString FName;
    std::vector<TComponent*> FComponents;
};
