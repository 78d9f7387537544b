#pragma once
// Screenshots of our dialogs as the screen shows them, saved as PNG.

#include <windows.h>

#include <string>

namespace host {

// Copies the pixels of `window`, its frame included, and writes them to `path`.
bool SaveScreenshot(HWND window, const std::string &path);

}  // namespace host
