// kelvara_thumbnail_host: asks for a library's thumbnail as Explorer does. The provider is found
// through the file type's thumbnail handler (AssocQueryString on ".kqlib"), made with
// CoCreateInstance in this process, initialised with a stream on the file, and asked for
// GetThumbnail; the bitmap must be a 32-bit top-down DIB section with alpha.
//
//   kelvara_thumbnail_host draw LIBRARY OUT.bgra [SIDE]
//       the thumbnail's pixels as they are (premultiplied BGRA, rows top to bottom); prints
//       "SIDE ALPHA-TYPE"
//   kelvara_thumbnail_host each ROUNDS LIBRARY...
//       every library ROUNDS times, COM told to free the libraries it can after each round; prints
//       "LIBRARY<TAB>RESULT" for each (0, the filter's code, or the HRESULT in hex), then what
//       the process held after each round, and fails when it holds more handles, GDI objects or
//       memory after the last round than after the second
//   kelvara_thumbnail_host streams LIBRARY
//       streams that are not files: one that trickles in (the provider gives up at its time
//       limit), one too large to hold (refused before it is read), and the calls out of order
#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <propsys.h>
#include <thumbcache.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const wchar_t ThumbnailHandler[] = L"{e357fccd-a995-4576-b01f-234630154e96}";
constexpr int FilterCancelled = 5355;

int failures = 0;

void Fail(const char *what, const std::string &detail = {})
{
    std::printf("FAIL: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    ++failures;
}

std::string Hex(HRESULT hr)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

// 0, the filter's code that the provider gives as an HRESULT of its own facility, or the HRESULT.
std::string Result(HRESULT hr)
{
    if (hr == S_OK)
        return "0";
    if (FAILED(hr) && HRESULT_FACILITY(hr) == FACILITY_ITF && HRESULT_CODE(hr) > 5300 && HRESULT_CODE(hr) < 5400)
        return std::to_string(HRESULT_CODE(hr));
    return Hex(hr);
}

std::string Utf8(const wchar_t *text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    return out;
}

template <class T>
struct Released {
    T *p = nullptr;
    ~Released()
    {
        if (p)
            p->Release();
    }
};

// The thumbnail provider of ".kqlib", as the shell finds it.
HRESULT MakeProvider(IThumbnailProvider **provider)
{
    wchar_t text[64];
    DWORD length = ARRAYSIZE(text);
    HRESULT hr = AssocQueryStringW(ASSOCF_INIT_DEFAULTTOSTAR, ASSOCSTR_SHELLEXTENSION, L".kqlib", ThumbnailHandler,
                                   text, &length);
    if (FAILED(hr))
        return hr;
    CLSID clsid;
    if (FAILED(hr = CLSIDFromString(text, &clsid)))
        return hr;
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IThumbnailProvider),
                            reinterpret_cast<void **>(provider));
}

struct Thumbnail {
    HRESULT hr = E_FAIL;
    HBITMAP bitmap = nullptr;
    WTS_ALPHATYPE alpha = WTSAT_UNKNOWN;
    double seconds = 0;

    Thumbnail() = default;
    Thumbnail(const Thumbnail &) = delete;
    Thumbnail &operator=(const Thumbnail &) = delete;
    ~Thumbnail()
    {
        if (bitmap)
            DeleteObject(bitmap);
    }
};

void Ask(IStream *stream, UINT side, Thumbnail &t)
{
    const auto start = std::chrono::steady_clock::now();
    Released<IThumbnailProvider> provider;
    Released<IInitializeWithStream> init;
    t.hr = MakeProvider(&provider.p);
    if (SUCCEEDED(t.hr))
        t.hr = provider.p->QueryInterface(__uuidof(IInitializeWithStream), reinterpret_cast<void **>(&init.p));
    if (SUCCEEDED(t.hr))
        t.hr = init.p->Initialize(stream, STGM_READ);
    if (SUCCEEDED(t.hr))
        t.hr = provider.p->GetThumbnail(side, &t.bitmap, &t.alpha);
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (FAILED(t.hr) && t.bitmap)
        Fail("a failed GetThumbnail gave a bitmap too");
}

void AskFile(const wchar_t *path, UINT side, Thumbnail &t)
{
    Released<IStream> stream;
    t.hr = SHCreateStreamOnFileEx(path, STGM_READ | STGM_SHARE_DENY_WRITE, FILE_ATTRIBUTE_NORMAL, FALSE, nullptr,
                                  &stream.p);
    if (SUCCEEDED(t.hr))
        Ask(stream.p, side, t);
}

int Draw(const wchar_t *library, const wchar_t *out, UINT side)
{
    Thumbnail t;
    AskFile(library, side, t);
    if (FAILED(t.hr)) {
        Fail("GetThumbnail", Result(t.hr));
        return 1;
    }
    DIBSECTION dib{};
    if (GetObjectW(t.bitmap, sizeof dib, &dib) != sizeof dib || !dib.dsBm.bmBits) {
        Fail("the bitmap is no DIB section");
        return 1;
    }
    const int width = dib.dsBm.bmWidth, height = dib.dsBm.bmHeight;
    if (dib.dsBm.bmBitsPixel != 32 || width != height || UINT(width) != side)
        Fail("not a 32-bit bitmap of the size asked for", std::to_string(width) + "x" + std::to_string(height) + "x" +
                                                               std::to_string(dib.dsBm.bmBitsPixel));
    if (t.alpha != WTSAT_ARGB)
        Fail("the alpha type is not WTSAT_ARGB");
    const size_t bytes = size_t(dib.dsBm.bmWidthBytes) * height;
    // Its rows lie in memory top to bottom: as GDI gives them when asked for a top-down copy.
    BITMAPINFO topDown{};
    topDown.bmiHeader = {sizeof topDown.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<uint8_t> rows(bytes);
    const HDC screen = GetDC(nullptr);
    const int copied = GetDIBits(screen, t.bitmap, 0, UINT(height), rows.data(), &topDown, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (copied != height || std::memcmp(rows.data(), dib.dsBm.bmBits, bytes) != 0)
        Fail("the bitmap's rows do not run top to bottom");
    const HANDLE file = CreateFileW(out, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    if (file == INVALID_HANDLE_VALUE || !WriteFile(file, dib.dsBm.bmBits, DWORD(bytes), &written, nullptr) ||
        written != bytes)
        Fail("cannot write the pixels");
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    std::printf("%ld %d %.3f\n", dib.dsBm.bmWidth, int(t.alpha), t.seconds);
    return failures ? 1 : 0;
}

// What the process holds, as seen from inside it (Wine counts neither handles nor GDI objects
// for GetProcessHandleCount and GetGuiResources): the next handle and GDI object it would be
// given, whose numbers the first free slots of their tables decide, and its private memory,
// page by page.
struct Held {
    uintptr_t nextHandle = 0, nextGdiObject = 0;
    SIZE_T privateBytes = 0;
};

Held WhatTheProcessHolds()
{
    Held h;
    const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    h.nextHandle = reinterpret_cast<uintptr_t>(event);
    CloseHandle(event);
    const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    h.nextGdiObject = reinterpret_cast<uintptr_t>(brush) & 0xFFFF;  // the table's slot, not its generation
    DeleteObject(brush);
    MEMORY_BASIC_INFORMATION region;
    for (const char *at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
         at = static_cast<const char *>(region.BaseAddress) + region.RegionSize)
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            h.privateBytes += region.RegionSize;
    return h;
}

int Each(int rounds, int count, wchar_t **libraries)
{
    std::vector<Held> held;
    double slowest = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < count; ++i) {
            Thumbnail t;
            AskFile(libraries[i], 256, t);
            if (t.seconds > slowest)
                slowest = t.seconds;
            if (round == 0)
                std::printf("%s\t%s\n", Utf8(libraries[i]).c_str(), Result(t.hr).c_str());
        }
        CoFreeUnusedLibrariesEx(0, 0);
        held.push_back(WhatTheProcessHolds());
    }
    for (size_t r = 0; r < held.size(); ++r)
        std::printf("round %zu: next handle %#zx, next GDI object %#zx, %zu KiB private\n", r + 1,
                    size_t(held[r].nextHandle), size_t(held[r].nextGdiObject), held[r].privateBytes >> 10);
    std::printf("slowest: %.3f s\n", slowest);
    // The first round loads what stays (the C runtime's and COM's own); from then on nothing grows.
    if (held.size() > 2) {
        const Held &first = held[1], &last = held.back();
        if (last.nextHandle != first.nextHandle)
            Fail("handles are held", "the next one moved from " + std::to_string(first.nextHandle) + " to " +
                                         std::to_string(last.nextHandle));
        if (last.nextGdiObject != first.nextGdiObject)
            Fail("GDI objects are held", "the next one moved from " + std::to_string(first.nextGdiObject) + " to " +
                                             std::to_string(last.nextGdiObject));
        if (last.privateBytes > first.privateBytes + (SIZE_T(256) << 10))
            Fail("memory grew", std::to_string(first.privateBytes >> 10) + " -> " +
                                    std::to_string(last.privateBytes >> 10) + " KiB");
    }
    return failures ? 1 : 0;
}

// A stream of `bytes` that takes `delay` over each read and may claim another size than it has.
class HeldStream final : public IStream {
public:
    HeldStream(std::vector<uint8_t> bytes, DWORD delay, ULONGLONG claimed)
        : bytes_(std::move(bytes)), delay_(delay), claimed_(claimed)
    {
    }
    ULONG reads = 0;

    STDMETHODIMP QueryInterface(REFIID riid, void **out) override
    {
        if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
            *out = static_cast<IStream *>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
    STDMETHODIMP_(ULONG) Release() override { return --references_; }  // lives on the caller's stack

    STDMETHODIMP Read(void *to, ULONG n, ULONG *got) override
    {
        ++reads;
        Sleep(delay_);
        const size_t left = bytes_.size() - at_;
        const ULONG take = left < n ? ULONG(left) : n;
        CopyMemory(to, bytes_.data() + at_, take);
        at_ += take;
        if (got)
            *got = take;
        return take == n ? S_OK : S_FALSE;
    }
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER *now) override
    {
        const LONGLONG from = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? LONGLONG(at_) : LONGLONG(bytes_.size());
        const LONGLONG to = from + move.QuadPart;
        if (to < 0 || size_t(to) > bytes_.size())
            return STG_E_INVALIDFUNCTION;
        at_ = size_t(to);
        if (now)
            now->QuadPart = at_;
        return S_OK;
    }
    STDMETHODIMP Stat(STATSTG *stat, DWORD) override
    {
        ZeroMemory(stat, sizeof *stat);
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = claimed_;
        return S_OK;
    }
    STDMETHODIMP Write(const void *, ULONG, ULONG *) override { return STG_E_ACCESSDENIED; }
    STDMETHODIMP SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    STDMETHODIMP CopyTo(IStream *, ULARGE_INTEGER, ULARGE_INTEGER *, ULARGE_INTEGER *) override { return E_NOTIMPL; }
    STDMETHODIMP Commit(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Revert() override { return E_NOTIMPL; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Clone(IStream **) override { return E_NOTIMPL; }

private:
    std::vector<uint8_t> bytes_;
    DWORD delay_;
    ULONGLONG claimed_;
    size_t at_ = 0;
    ULONG references_ = 1;
};

std::vector<uint8_t> FileBytes(const wchar_t *path)
{
    std::vector<uint8_t> bytes;
    const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    bytes.resize(GetFileSize(file, nullptr));
    DWORD got = 0;
    ReadFile(file, bytes.data(), DWORD(bytes.size()), &got, nullptr);
    bytes.resize(got);
    CloseHandle(file);
    return bytes;
}

int Streams(const wchar_t *library)
{
    std::vector<uint8_t> bytes = FileBytes(library);
    if (bytes.empty()) {
        Fail("cannot read the library");
        return 1;
    }
    {
        Thumbnail t;
        HeldStream whole(bytes, 0, bytes.size());
        Ask(&whole, 96, t);
        std::printf("a stream in memory: %s, %.3f s\n", Result(t.hr).c_str(), t.seconds);
        if (t.hr != S_OK)
            Fail("a library in a stream of memory", Result(t.hr));
    }
    {
        // 4 MiB more than the library, each read of the provider's taking 150 ms: 2 s are past
        // long before the last byte comes.
        std::vector<uint8_t> padded = bytes;
        padded.resize(padded.size() + (4u << 20));
        Thumbnail t;
        HeldStream slow(padded, 150, padded.size());
        Ask(&slow, 96, t);
        std::printf("a stream that trickles in: %s after %.3f s, %lu reads\n", Result(t.hr).c_str(), t.seconds, slow.reads);
        if (Result(t.hr) != std::to_string(FilterCancelled) || t.seconds > 3.5)
            Fail("the trickling stream was not given up at the time limit");
    }
    {
        // Just inside the provider's limit of 128 MiB: held whole, and drawn.
        std::vector<uint8_t> padded = bytes;
        padded.resize((size_t(128) << 20) - 4096);
        Thumbnail t;
        HeldStream large(std::move(padded), 0, (ULONGLONG(128) << 20) - 4096);
        Ask(&large, 96, t);
        std::printf("a stream of 128 MiB less 4 KiB: %s, %.3f s\n", Result(t.hr).c_str(), t.seconds);
        if (t.hr != S_OK)
            Fail("a library just inside the size limit", Result(t.hr));
    }
    {
        Thumbnail t;
        HeldStream huge(bytes, 0, ULONGLONG(1) << 30);
        Ask(&huge, 96, t);
        std::printf("a stream of 1 GiB: %s, %lu reads\n", Result(t.hr).c_str(), huge.reads);
        if (t.hr != HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE) || huge.reads != 0)
            Fail("a stream past the size limit was read");
    }
    // The calls out of order, and those that a caller gets wrong.
    Released<IThumbnailProvider> provider;
    if (FAILED(MakeProvider(&provider.p))) {
        Fail("no provider");
        return 1;
    }
    Released<IInitializeWithStream> init;
    provider.p->QueryInterface(__uuidof(IInitializeWithStream), reinterpret_cast<void **>(&init.p));
    HBITMAP bitmap = nullptr;
    WTS_ALPHATYPE alpha;
    HeldStream stream(bytes, 0, bytes.size());
    const struct {
        const char *what;
        HRESULT got, expected;
    } calls[] = {
        {"GetThumbnail before Initialize", provider.p->GetThumbnail(96, &bitmap, &alpha), E_UNEXPECTED},
        {"Initialize without a stream", init.p->Initialize(nullptr, STGM_READ), E_INVALIDARG},
        {"Initialize", init.p->Initialize(&stream, STGM_READ), S_OK},
        {"Initialize again", init.p->Initialize(&stream, STGM_READ), HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED)},
        {"GetThumbnail without a place for the bitmap", provider.p->GetThumbnail(96, nullptr, &alpha), E_POINTER},
        {"GetThumbnail of 0 pixels", provider.p->GetThumbnail(0, &bitmap, &alpha), E_INVALIDARG},
    };
    for (const auto &call : calls)
        if (call.got != call.expected)
            Fail(call.what, Hex(call.got) + ", not " + Hex(call.expected));
    for (int twice = 0; twice < 2; ++twice) {
        if (provider.p->GetThumbnail(96, &bitmap, &alpha) != S_OK || !bitmap)
            Fail("GetThumbnail once more from the same stream");
        if (bitmap)
            DeleteObject(bitmap);
        bitmap = nullptr;
    }
    return failures ? 1 : 0;
}

}  // namespace

int wmain(int argc, wchar_t **argv)
{
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        std::printf("FAIL: CoInitializeEx\n");
        return 1;
    }
    int status = 2;
    const std::wstring verb = argc > 1 ? argv[1] : L"";
    if (verb == L"draw" && (argc == 4 || argc == 5))
        status = Draw(argv[2], argv[3], argc == 5 ? UINT(_wtoi(argv[4])) : 256);
    else if (verb == L"each" && argc >= 4)
        status = Each(_wtoi(argv[2]), argc - 3, argv + 3);
    else if (verb == L"streams" && argc == 3)
        status = Streams(argv[2]);
    else
        std::printf("usage: kelvara_thumbnail_host draw LIBRARY OUT.bgra [SIDE] | each ROUNDS LIBRARY... | streams LIBRARY\n");
    CoUninitialize();
    return status;
}
