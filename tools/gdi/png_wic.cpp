#include "png_wic.h"

#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <cstring>

namespace {

template <class Interface>
class Com {
public:
    Com() = default;
    ~Com()
    {
        if (p)
            p->Release();
    }
    Com(const Com &) = delete;
    Com &operator=(const Com &) = delete;
    Interface **operator&() { return &p; }
    Interface *operator->() const { return p; }
    Interface *get() const { return p; }

private:
    Interface *p = nullptr;
};

// COM on this thread for as long as it lives, if it was not there already in another mode.
class ComThread {
public:
    ComThread() : started(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComThread()
    {
        if (SUCCEEDED(started))
            CoUninitialize();
    }
    bool Usable() const { return SUCCEEDED(started) || started == RPC_E_CHANGED_MODE; }

private:
    HRESULT started;
};

std::string Why(const char *what, HRESULT result)
{
    char code[16];
    wsprintfA(code, "0x%08lX", static_cast<unsigned long>(result));
    return std::string("cannot write the PNG: ") + what + " failed (" + code + ")";
}

// (c * 255 + a / 2) / a, as cairo's writer and our own encoder unpremultiply.
void Unpremultiply(const uint8_t *from, size_t pixels, uint8_t *to)
{
    for (size_t i = 0; i < pixels; ++i, from += 4, to += 4) {
        const unsigned a = from[3];
        for (int c = 0; c < 3; ++c)
            to[c] = a == 0 ? 0 : static_cast<uint8_t>((from[c] * 255u + a / 2) / a);
        to[3] = static_cast<uint8_t>(a);
    }
}

// CRC-32 of PNG chunks (ISO 3309), over `bytes`.
uint32_t ChunkCrc(const uint8_t *bytes, size_t length)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian(uint32_t value, uint8_t *to)
{
    for (int i = 0; i < 4; ++i)
        to[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// The title as an iTXt "Title" chunk right after IHDR: uncompressed UTF-8, no language, as our
// Linux encoder writes it. WIC's own way, the frame's metadata query writer, is not had under
// Wine (it refuses every name and cannot make an iTXt writer), so the chunk is made here and is
// the same on both.
void InsertTitle(std::vector<uint8_t> &png, std::string_view title)
{
    constexpr size_t AfterHeader = 8 + 4 + 4 + 13 + 4;  // signature, IHDR's length, type, data, CRC
    // The length (filled in below), the type; the keyword and its NUL; not compressed, method 0,
    // no language, no translated keyword; the text.
    static constexpr std::string_view head("\0\0\0\0iTXtTitle\0\0\0\0\0", 18);
    std::vector<uint8_t> chunk(head.begin(), head.end());
    chunk.insert(chunk.end(), title.begin(), title.end());
    PutBigEndian(static_cast<uint32_t>(chunk.size() - 8), chunk.data());
    const uint32_t crc = ChunkCrc(chunk.data() + 4, chunk.size() - 4);
    chunk.resize(chunk.size() + 4);
    PutBigEndian(crc, chunk.data() + chunk.size() - 4);
    png.insert(png.begin() + AfterHeader, chunk.begin(), chunk.end());
}

}  // namespace

bool WicPngBytes(const BgraImage &image, int32_t pixelsPerMetre, std::string_view title, std::vector<uint8_t> &bytes,
                 std::string &error)
{
    const ComThread com;
    if (!com.Usable()) {
        error = "cannot write the PNG: COM cannot start";
        return false;
    }
    Com<IWICImagingFactory> factory;
    Com<IStream> stream;
    Com<IWICBitmapEncoder> encoder;
    Com<IWICBitmapFrameEncode> frame;
    Com<IPropertyBag2> options;
    HRESULT hr = S_OK;
    const char *step = nullptr;
    const auto then = [&](const char *what, auto call) {
        if (SUCCEEDED(hr)) {
            step = what;
            hr = call();
        }
    };
    then("the imaging factory", [&] {
        return CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void **>(&factory));
    });
    then("the stream", [&] { return CreateStreamOnHGlobal(nullptr, TRUE, &stream); });
    then("the PNG encoder", [&] { return factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder); });
    then("the PNG encoder", [&] { return encoder->Initialize(stream.get(), WICBitmapEncoderNoCache); });
    then("the frame", [&] { return encoder->CreateNewFrame(&frame, &options); });
    then("the frame", [&] { return frame->Initialize(options.get()); });
    then("the frame", [&] { return frame->SetSize(UINT(image.width), UINT(image.height)); });
    // pHYs holds whole pixels per metre: a quarter more than asked makes it the number asked for
    // whether the encoder rounds or truncates.
    const double dpi = (pixelsPerMetre + 0.25) * 0.0254;
    then("the resolution", [&] { return frame->SetResolution(dpi, dpi); });
    then("the pixel format", [&] {
        WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
        const HRESULT set = frame->SetPixelFormat(&format);
        return FAILED(set) || IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA) ? set
                                                                                 : WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    });
    // The pixels unpremultiplied a band of rows at a time, so that no second copy of the whole
    // image is made.
    const UINT stride = UINT(image.width) * 4;
    const int32_t band = std::max<int32_t>(1, (1 << 20) / int32_t(stride));
    std::vector<uint8_t> rows(size_t(stride) * size_t(std::min(band, image.height)));
    for (int32_t y = 0; SUCCEEDED(hr) && y < image.height; y += band) {
        const int32_t n = std::min(band, image.height - y);
        Unpremultiply(image.bgra.data() + size_t(y) * stride, size_t(n) * size_t(image.width), rows.data());
        then("the pixels", [&] { return frame->WritePixels(UINT(n), stride, stride * UINT(n), rows.data()); });
    }
    then("finishing the frame", [&] { return frame->Commit(); });
    then("finishing the file", [&] { return encoder->Commit(); });
    HGLOBAL memory = nullptr;
    STATSTG stat{};
    then("reading the file", [&] { return GetHGlobalFromStream(stream.get(), &memory); });
    then("reading the file", [&] { return stream->Stat(&stat, STATFLAG_NONAME); });
    if (FAILED(hr)) {
        error = Why(step, hr);
        return false;
    }
    bytes.resize(size_t(stat.cbSize.QuadPart));
    const void *file = GlobalLock(memory);
    if (!file) {
        error = "cannot write the PNG: its memory cannot be read";
        return false;
    }
    std::memcpy(bytes.data(), file, bytes.size());
    GlobalUnlock(memory);
    if (!title.empty())
        InsertTitle(bytes, title);
    return true;
}
