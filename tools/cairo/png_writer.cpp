/*
 * Encodes cairo's premultiplied pixels as an RGBA PNG in memory through libpng. EncodePng owns the
 * buffers and the libpng structs, WriteFile makes the calls that may longjmp, and the callbacks
 * report through one shared WriteState. After libpng is torn down, a memory failure becomes
 * bad_alloc, another failure an error text, and success moves the file to the caller.
 */
#include "png_writer.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// What libpng's callbacks report back. libpng leaves by longjmp, so nothing it passes through
// may need a destructor: the state is plain data, and the bytes' vector is only reached
// through a pointer.
struct WriteState {
    std::vector<uint8_t> *bytes = nullptr;
    bool outOfMemory = false;
    char message[128] = {};
};

WriteState &StateOf(png_structp png) { return *static_cast<WriteState *>(png_get_error_ptr(png)); }

// The flag outlasts whatever libpng does about the null, so EncodePng throws even if the writing
// carried on.
void *Allocate(png_structp png, png_alloc_size_t size)
{
    void *p = std::malloc(size);
    if (!p)
        static_cast<WriteState *>(png_get_mem_ptr(png))->outOfMemory = true;
    return p;
}

void Release(png_structp, png_voidp p) { std::free(p); }

// libpng requires that its error handler not return. At most 127 bytes are copied, so the zeroed
// array stays terminated.
[[noreturn]] void Refuse(png_structp png, png_const_charp message)
{
    WriteState &state = StateOf(png);
    std::strncpy(state.message, message, sizeof state.message - 1);
    png_longjmp(png, 1);
}

void Ignore(png_structp, png_const_charp) {}

// Catches here because no exception may cross libpng's C frames. Write raises the libpng error
// only after this frame, with its handler, has been left normally.
bool Append(WriteState &state, const png_bytep data, size_t length) noexcept
{
    try {
        state.bytes->insert(state.bytes->end(), data, data + length);
        return true;
    } catch (const std::bad_alloc &) {
        state.outOfMemory = true;
        return false;
    }
}

void Write(png_structp png, png_bytep data, size_t length)
{
    if (!Append(StateOf(png), data, length))
        png_error(png, "out of memory");
}

void Flush(png_structp) {}

// Everything libpng does, from its setjmp to the file's end. False when it gave up.
bool WriteFile(png_structp png, png_infop info, const PngImage &image, int32_t pixelsPerMetre, const char *title,
               const PngChoices &choices, unsigned char *row)
{
    // A libpng error in the calls below lands here. The row buffer belongs to the caller, so the
    // jump skips no destructor in this function.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, static_cast<png_uint_32>(pixelsPerMetre), static_cast<png_uint_32>(pixelsPerMetre),
                 PNG_RESOLUTION_METER);
    if (title) {
        png_text text{};
        text.compression = PNG_ITXT_COMPRESSION_NONE;
        text.key = const_cast<char *>("Title");
        text.text = const_cast<char *>(title);
        text.itxt_length = std::strlen(title);
        text.lang = const_cast<char *>("");
        text.lang_key = const_cast<char *>("");
        png_set_text(png, info, &text, 1);
    }
    png_set_filter(png, PNG_FILTER_TYPE_BASE, choices.filters);
    png_set_compression_level(png, choices.level);
    png_set_compression_strategy(png, choices.strategy);
    png_set_compression_buffer_size(png, 64 * 1024);
    // Header, resolution and title are written here, ahead of the pixels, so they must be set by
    // now.
    png_write_info(png, info);
    for (int32_t y = 0; y < image.height; ++y) {
        // The stride is in bytes, and the offset is widened before multiplying so that a large
        // image does not overflow 32 bits.
        UnpremultipliedRow(image.pixels + ptrdiff_t(y) * image.stride, image.width, row);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

void UnpremultipliedRow(const unsigned char *argb, int32_t width, unsigned char *rgba)
{
    for (int32_t x = 0; x < width; ++x, argb += 4, rgba += 4) {
        uint32_t pixel;
        // Cairo stores a pixel as a native-endian 32-bit word, so reading it whole lets the shifts
        // work on either byte order.
        std::memcpy(&pixel, argb, 4);
        const uint32_t a = pixel >> 24, r = (pixel >> 16) & 0xFFu, g = (pixel >> 8) & 0xFFu, b = pixel & 0xFFu;
        // Alpha zero holds no colour to recover and would divide by zero below.
        if (a == 0) {
            std::memset(rgba, 0, 4);
        } else if (a == 0xFFu) {
            rgba[0] = static_cast<unsigned char>(r);
            rgba[1] = static_cast<unsigned char>(g);
            rgba[2] = static_cast<unsigned char>(b);
            rgba[3] = 0xFF;
        } else {
            // Adding half of alpha rounds to nearest: r = 64 at a = 128 gives (16320 + 64) / 128 =
            // 128. Premultiplied colour never exceeds alpha, so the result stays within 255.
            rgba[0] = static_cast<unsigned char>((r * 255 + a / 2) / a);
            rgba[1] = static_cast<unsigned char>((g * 255 + a / 2) / a);
            rgba[2] = static_cast<unsigned char>((b * 255 + a / 2) / a);
            rgba[3] = static_cast<unsigned char>(a);
        }
    }
}

bool EncodePng(const PngImage &image, int32_t pixelsPerMetre, std::string_view title, const PngChoices &choices,
               std::vector<uint8_t> &bytes, std::string &error)
{
    std::vector<unsigned char> row(size_t(image.width) * 4);
    const std::string titleText(title);  // libpng takes it NUL-terminated
    std::vector<uint8_t> file;
    WriteState state;
    state.bytes = &file;
    // The one state serves as both error and memory pointer, which is why Refuse and Allocate can
    // each reach it.
    png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &state, Refuse, Ignore, &state, Allocate,
                                                Release);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool made = png != nullptr;
    bool written = false;
    if (info) {
        png_set_write_fn(png, &state, Write, Flush);
        written = WriteFile(png, info, image, pixelsPerMetre, title.empty() ? nullptr : titleText.c_str(), choices,
                            row.data());
    }
    // The structs are released before the throw below, which would otherwise leak them.
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // A struct that could not be made, with no message to explain it, counts as a lack of memory.
    if (state.outOfMemory || (!made && !state.message[0]))
        throw std::bad_alloc();
    if (!written) {
        error = std::string("cannot write the PNG: ") + (state.message[0] ? state.message : "libpng refused it");
        return false;
    }
    // The caller's vector is replaced only here, so a failure leaves it as it was.
    bytes = std::move(file);
    return true;
}
