#pragma once
// Writing a command's result: "-" is stdout; a file appears whole or not at all.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Writes all of `bytes` to the open descriptor, resuming after interruptions and short writes.
bool WriteAllToDescriptor(int fd, const std::vector<uint8_t> &bytes);
bool WriteAllToDescriptor(int fd, std::string_view bytes);

// Writes `bytes` to `path` through a temporary file in the same directory and a rename, so a
// failure leaves no partial file behind. A path that names a device or a pipe (/dev/null,
// /dev/stdout, a FIFO) is written into as it is, never replaced by a file; a link to standard
// output (/dev/stdout, /dev/fd/1) is written through it, whatever standard output is. Returns
// false and sets `why` on failure.
bool WriteOutput(const std::string &path, const std::vector<uint8_t> &bytes, std::string &why);

// The same for a file made of up to four pieces, one after another, given to the system in one
// writev: a header and a large body reach the file without being joined in memory first.
bool WriteOutput(const std::string &path, std::initializer_list<std::string_view> pieces, std::string &why);

// The same for a file whose bytes `fill` writes into the descriptor it is given (false, with
// errno set, when it cannot). What `fill` throws goes on, the temporary file taken back first.
using OutputFill = std::function<bool(int fd)>;
bool WriteOutputFilled(const std::string &path, const OutputFill &fill, std::string &why);

// A command's whole output to standard output, which is then closed, so that a write the
// system only refuses at the close (a full disk behind a network file system) is reported too.
// False and `why` on failure.
bool WriteStandardOutput(std::string_view bytes, std::string &why);
// The same for bytes that `fill` writes into standard output's descriptor.
bool WriteStandardOutput(const OutputFill &fill, std::string &why);

// Whether `path` is a link to whatever standard output is (/dev/stdout, /dev/fd/1,
// /proc/self/fd/1), which WriteOutput writes through standard output.
bool NamesStandardOutput(const std::string &path);
