#pragma once
// The folder kelvara.exe was started from, whatever it is named: where it finds kelvara.dll and
// the viewer page.

#include <string>

// The folder with its trailing backslash; empty when it cannot be had.
std::wstring ProgramFolder();
