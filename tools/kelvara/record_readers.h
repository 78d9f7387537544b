#pragma once
// One library's readers, kept open and lent one to a thread at a time, for drawing its graphics
// from their records: any number of threads import from the same library at once, each record
// read once, the header read once a reader. For a library's whole handle (libkelvara) or a
// conversion's run.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/errors.h"
#include "imported_picture.h"
#include "picture.h"

class RecordReaders {
public:
    explicit RecordReaders(std::string library) : library(std::move(library)) {}
    RecordReaders(const RecordReaders &) = delete;
    RecordReaders &operator=(const RecordReaders &) = delete;

    // The record at `recordOffset` (a listing's offset, ending at `recordEnd`, -1 unknown),
    // drawn as ImportPictureAt draws it, its progress reported to `progress`. Throws
    // FilterError or bad_alloc.
    ImportedPicture Import(int32_t recordOffset, int64_t recordEnd, ProgressCallback progress = nullptr) const;

private:
    std::unique_ptr<PictureReader> Borrow() const;
    void Return(std::unique_ptr<PictureReader> reader) const noexcept;

    std::string library;
    mutable std::mutex lending;
    // The readers not lent now, as many as threads have imported at once.
    mutable std::vector<std::unique_ptr<PictureReader>> idle;
};
