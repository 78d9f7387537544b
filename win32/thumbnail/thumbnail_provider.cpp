// kelvara_thumbnail.dll: Explorer's thumbnails of Kelvara libraries. An in-process COM server
// whose one class is a thumbnail provider (IThumbnailProvider), handed the library as a stream
// (IInitializeWithStream, the only way Explorer's isolated thumbnail host starts a provider). It
// runs inside a process that is not ours: every limit is kept from within (thumbnail_limits.h), nothing
// thrown leaves a method, and a library that cannot be drawn is an error HRESULT.
#include <windows.h>
#include <propsys.h>
#include <thumbcache.h>

#include <atomic>
#include <new>
#include <vector>

#include "common/errors.h"
#include "platform/hooks/heap_budget.h"
#include "supersampled.h"
#include "library_thumbnail.h"
#include "thumbnail_clsid.h"

namespace {

constexpr int32_t MaxSide = 2048;  // as `kelvara thumbnail --size`; Explorer scales it up if it must
constexpr ULONG ChunkBytes = 256 << 10;  // the stream is read a piece at a time, the clock looked at between

std::atomic<long> liveObjects{0}, serverLocks{0};

// The filter's code as an HRESULT of its own facility, so that the code itself comes through.
HRESULT FromFilterCode(int code) { return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, code & 0xFFFF); }

// Nothing thrown leaves a method: want of memory is E_OUTOFMEMORY, anything else E_UNEXPECTED.
template <class Work>
HRESULT Guarded(Work work) noexcept
{
    try {
        return work();
    } catch (const std::bad_alloc &) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

// The whole stream from its start, at most `limit` bytes; past it ERROR_FILE_TOO_LARGE.
HRESULT ReadStream(IStream *stream, const ThumbnailLimits &limits, const ThumbnailDeadline &deadline,
                   std::vector<uint8_t> &bytes)
{
    STATSTG stat{};
    if (SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME))) {
        if (stat.cbSize.QuadPart > limits.streamBytes)
            return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
        bytes.reserve(size_t(stat.cbSize.QuadPart) + ChunkBytes);  // the last read's room too: no copy
    }
    LARGE_INTEGER start{};
    if (const HRESULT hr = stream->Seek(start, STREAM_SEEK_SET, nullptr); FAILED(hr))
        return hr;
    for (;;) {
        if (deadline.Passed())
            return FromFilterCode(Cancelled);
        const size_t at = bytes.size();
        if (at > limits.streamBytes)
            return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
        bytes.resize(at + ChunkBytes);
        ULONG got = 0;
        const HRESULT hr = stream->Read(bytes.data() + at, ChunkBytes, &got);
        bytes.resize(at + (got <= ChunkBytes ? got : 0));
        if (FAILED(hr))
            return hr;
        if (got == 0)
            return S_OK;
    }
}

// The pixels as a 32-bit top-down DIB section.
HRESULT Bitmap(const std::vector<uint8_t> &pixels, int32_t side, HBITMAP &bitmap)
{
    void *bits = nullptr;
    bitmap = CreateTopDownDib(nullptr, side, side, bits);
    if (!bitmap)
        return E_OUTOFMEMORY;
    CopyMemory(bits, pixels.data(), pixels.size());
    return S_OK;
}

class Provider final : public IThumbnailProvider, public IInitializeWithStream {
public:
    Provider() { ++liveObjects; }
    Provider(const Provider &) = delete;
    Provider &operator=(const Provider &) = delete;

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void **out) override
    {
        if (!out)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == __uuidof(IThumbnailProvider))
            *out = static_cast<IThumbnailProvider *>(this);
        else if (riid == __uuidof(IInitializeWithStream))
            *out = static_cast<IInitializeWithStream *>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
    STDMETHODIMP_(ULONG) Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    // IInitializeWithStream: the stream is kept, and read when the thumbnail is asked for.
    STDMETHODIMP Initialize(IStream *stream, DWORD) override
    {
        if (!stream)
            return E_INVALIDARG;
        if (stream_)
            return HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED);
        stream_ = stream;
        stream_->AddRef();
        return S_OK;
    }

    // IThumbnailProvider
    STDMETHODIMP GetThumbnail(UINT cx, HBITMAP *bitmap, WTS_ALPHATYPE *alpha) override
    {
        if (!bitmap || !alpha)
            return E_POINTER;
        *bitmap = nullptr;
        *alpha = WTSAT_UNKNOWN;
        if (cx == 0)
            return E_INVALIDARG;
        if (!stream_)
            return E_UNEXPECTED;
        const int32_t side = cx < UINT(MaxSide) ? int32_t(cx) : MaxSide;
        return Guarded([&] {
            const ThumbnailLimits &limits = ProviderLimits;
            const ThumbnailDeadline deadline(limits);
            std::vector<uint8_t> pixels;
            {
                const PlatformHeapBudget budget(limits.heapBytes);
                std::vector<uint8_t> library;
                if (const HRESULT hr = ReadStream(stream_, limits, deadline, library); FAILED(hr))
                    return hr;
                if (const int code = LibraryThumbnailPixels(std::move(library), side, deadline, pixels))
                    return FromFilterCode(code);
            }
            if (const HRESULT hr = Bitmap(pixels, side, *bitmap); FAILED(hr))
                return hr;
            *alpha = WTSAT_ARGB;
            return S_OK;
        });
    }

private:
    ~Provider()
    {
        if (stream_)
            stream_->Release();
        --liveObjects;
    }

    std::atomic<ULONG> references_{1};
    IStream *stream_ = nullptr;
};

class Factory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void **out) override
    {
        if (!out)
            return E_POINTER;
        if (riid != IID_IUnknown && riid != IID_IClassFactory) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IClassFactory *>(this);
        return S_OK;
    }
    // The factory is static: it lives as long as the DLL, which LockServer keeps loaded.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }

    STDMETHODIMP CreateInstance(IUnknown *outer, REFIID riid, void **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        Provider *provider = new (std::nothrow) Provider;
        if (!provider)
            return E_OUTOFMEMORY;
        const HRESULT hr = provider->QueryInterface(riid, out);
        provider->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL lock) override
    {
        serverLocks += lock ? 1 : -1;
        return S_OK;
    }
};

Factory factory;

}  // namespace

extern "C" {

// The C++ and thread runtimes linked into this DLL keep memory of their own that unloading would
// leave behind (about 100 KB each time): once asked for a class, the DLL stays for the life of the
// process, which Explorer's thumbnail host ends when it is idle.
HRESULT __stdcall DllGetClassObject(REFCLSID clsid, REFIID riid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (clsid != CLSID_KelvaraThumbnailProvider)
        return CLASS_E_CLASSNOTAVAILABLE;
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                            reinterpret_cast<LPCWSTR>(&factory), &self))
        return HRESULT_FROM_WIN32(GetLastError());
    return factory.QueryInterface(riid, out);
}

HRESULT __stdcall DllCanUnloadNow() { return liveObjects == 0 && serverLocks == 0 ? S_OK : S_FALSE; }

}  // extern "C"
