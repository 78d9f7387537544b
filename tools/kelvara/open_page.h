#pragma once
// A page on disk shown in the user's default browser: by xdg-open on Linux (open_page_linux.cpp),
// by the shell on Windows (open_page_windows.cpp). Nothing goes over a network: the browser reads
// the file itself.

#include <string>

// False, with the reason in `why`, when the page could not be handed to a browser.
bool OpenInBrowser(const std::string &page, std::string &why);
