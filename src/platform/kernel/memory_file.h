#pragma once
// A library's bytes held in memory, which the stand-in's CreateFileA opens as a read-only disk
// file by a name of its own: for a program that is handed bytes rather than a file (the shell
// hands a thumbnail provider a stream). The name is a path that no file system holds (below
// /dev/null, which is no folder, and with "<" and ">", which Windows allows in no name), so it
// never stands for a file on disk, nor a file on disk for it.

#include <cstdint>
#include <string>
#include <vector>

class PlatformMemoryFile {
public:
    explicit PlatformMemoryFile(std::vector<uint8_t> bytes);  // throws std::bad_alloc
    // The name opens nothing from now on; handles opened on it read on until they are closed.
    ~PlatformMemoryFile();
    PlatformMemoryFile(const PlatformMemoryFile &) = delete;
    PlatformMemoryFile &operator=(const PlatformMemoryFile &) = delete;

    const char *Name() const { return name_.c_str(); }

private:
    std::string name_;
};
