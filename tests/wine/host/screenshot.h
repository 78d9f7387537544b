#pragma once
// Screenshots of our dialogs as the screen shows them, saved as PNG.

#include <windows.h>

#include <string>

namespace host {

// Copies the screen area of `window` (with a small margin) and writes it to `path`.
bool SaveScreenshot(HWND window, const std::string &path);

}  // namespace host
