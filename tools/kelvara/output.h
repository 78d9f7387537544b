#pragma once
// Writing a command's result: "-" is stdout; a file appears whole or not at all.

#include <cstdint>
#include <string>
#include <vector>

// Writes all of `bytes` to the open descriptor, resuming after interruptions and short writes.
bool WriteAllToDescriptor(int fd, const std::vector<uint8_t> &bytes);

// Writes `bytes` to `path` through a temporary file in the same directory and a rename, so a
// failure leaves no partial file behind. Returns false and sets `why` on failure.
bool WriteOutput(const std::string &path, const std::vector<uint8_t> &bytes, std::string &why);
