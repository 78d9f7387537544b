#pragma once
// One library's readers, kept open and lent one to a thread at a time, for drawing its graphics
// from their records: any number of threads import from the same library at once, each record
// read once, the header read once a reader. For a library's whole handle (libkelvara) or a
// conversion's run.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/errors.h"
#include "imported_picture.h"
#include "picture.h"

class RecordReaders {
public:
    explicit RecordReaders(std::string library) : library(std::move(library)) {}
    RecordReaders(const RecordReaders &) = delete;
    RecordReaders &operator=(const RecordReaders &) = delete;

    // The record at `recordOffset` (a listing's offset, ending at `recordEnd`, -1 unknown),
    // drawn as ImportPictureAt draws it, its progress reported to `progress`, its metafile kept
    // in `kept` when given. Throws FilterError or bad_alloc.
    ImportedPicture Import(int32_t recordOffset, int64_t recordEnd, ProgressCallback progress = nullptr,
                           KeptMetafile *kept = nullptr) const;

private:
    // A graphic is a few microseconds of work: a lock that every thread took twice a graphic
    // would be waited for. Each thread starts looking at a slot of its own and takes the first
    // one free; beyond as many threads at once, a reader is opened for the one graphic.
    static constexpr size_t SlotCount = 64;  // 2^6: Borrow's hash gives 6 bits
    struct Slot {
        std::atomic<bool> lent{false};
        std::unique_ptr<PictureReader> reader;  // touched only by the thread that has it lent
    };
    Slot *Borrow() const;

    std::string library;
    mutable std::array<Slot, SlotCount> slots;
};
