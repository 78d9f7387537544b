#include "record_readers.h"

#include <new>

std::unique_ptr<PictureReader> RecordReaders::Borrow() const
{
    {
        const std::lock_guard<std::mutex> lock(lending);
        if (!idle.empty()) {
            std::unique_ptr<PictureReader> reader = std::move(idle.back());
            idle.pop_back();
            return reader;
        }
    }
    return std::make_unique<PictureReader>();
}

// A reader that cannot be kept (no memory for the list) is closed: the next import opens another.
void RecordReaders::Return(std::unique_ptr<PictureReader> reader) const noexcept
{
    const std::lock_guard<std::mutex> lock(lending);
    try {
        idle.push_back(std::move(reader));
    } catch (const std::bad_alloc &) {
    }
}

ImportedPicture RecordReaders::Import(int32_t recordOffset, int64_t recordEnd, ProgressCallback progress) const
{
    std::unique_ptr<PictureReader> reader = Borrow();
    struct Lent {
        const RecordReaders &readers;
        std::unique_ptr<PictureReader> &reader;
        ~Lent() { readers.Return(std::move(reader)); }
    } lent{*this, reader};
    return ImportPictureAt(*reader, library, recordOffset, recordEnd, progress);
}
