// Reading what Form1 shows: the lines of ListBox1, and the lines one click on a class name leaves there.
#pragma once

#include <string>
#include <vector>

#include "Unit1.h"

namespace form1_lines {

using Lines = std::vector<std::string>;

inline Lines ListLines()
{
    Lines Result;
    for (int I = 0; I < Form1->ListBox1->Items->Count(); ++I)
        Result.push_back(Form1->ListBox1->Items->Strings(I));
    return Result;
}

// Types ClassName into Edit1, clicks Button1 and gives back the list's lines.
inline Lines ClickLines(const std::string& ClassName)
{
    Form1->Edit1->SetText(ClassName);
    Form1->Button1->Click();
    return ListLines();
}

} // namespace form1_lines
