// The directory listing of a library given as the input, into a list box as the picker fills
// it, then one entry's name read as the query pass reads it, at the index in the input's last
// two bytes.
#include <cstdlib>

#include "library/open_library.h"
#include "memory_file.h"
#include "platform/user/listbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    MemoryFile &file = InputFile();
    file.Hold(data, size);

    const HWND list = PlatformCreateListBox();
    if (!list)
        std::abort();
    ExpectFilterCode(WithOpenLibrary(file.Path(), [&](LibraryReader &reader) { reader.FillGraphicList(list); }));
    DestroyWindow(list);

    if (size >= 2) {
        const int16_t index = static_cast<int16_t>(data[size - 2] | data[size - 1] << 8);
        char name[33];
        ExpectFilterCode(WithOpenLibrary(file.Path(), [&](LibraryReader &reader) {
            reader.ReadHeader();
            reader.ReadEntryName(index, name);
        }));
    }
    return 0;
}
