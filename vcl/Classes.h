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

// An ordered list of lines. Strings(Index) throws std::out_of_range outside 0..Count()-1.
class TStrings : public TObject {
public:
    virtual void Clear() = 0;
    virtual void Add(const AnsiString& S) = 0;
    virtual int Count() const = 0;
    virtual AnsiString Strings(int Index) const = 0;
};

// Lines held in memory only.
class TStringList : public TStrings {
public:
    void Clear() override;
    void Add(const AnsiString& S) override;
    int Count() const override;
    AnsiString Strings(int Index) const override;

private:
    std::vector<AnsiString> FLines;
};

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
