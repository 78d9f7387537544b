// How the unwinder finds the frame description of a code address, in place of libgcc's own
// lookup. Linked statically, libgcc registers the DLL's unwind tables as the DLL loads, and that
// registration makes a semaphore for its list of registered tables that nothing ever closes:
// every LoadLibrary / FreeLibrary of kelvara.dll would leave one kernel handle behind in the
// host. Defining _Unwind_Find_FDE keeps libgcc's lookup, and with it the registration, out of
// the DLL: nothing runs at load or unload, and a throw searches the DLL's own .eh_frame
// section, which the image's section table names in its 8 characters (see win32/CMakeLists.txt). Only a throw inside the filter asks, so a straight walk is fast enough.
#include <windows.h>

#include <cstdint>
#include <cstring>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// The pointer encodings of the DWARF exception tables (DW_EH_PE_*).
constexpr uint8_t EncodingOmit = 0xFF;
constexpr uint8_t EncodingPcRelative = 0x10;
constexpr uint8_t EncodingIndirect = 0x80;

struct Bases {  // libgcc's dwarf_eh_bases
    void *tbase;
    void *dbase;
    void *func;
};

struct Section {
    const uint8_t *begin = nullptr;
    const uint8_t *end = nullptr;
};

Section UnwindSection()
{
    const auto *base = reinterpret_cast<const uint8_t *>(&__ImageBase);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + __ImageBase.e_lfanew);
    const IMAGE_SECTION_HEADER *section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
        if (std::memcmp(section->Name, ".eh_fram", 8) == 0)
            return {base + section->VirtualAddress, base + section->VirtualAddress + section->Misc.VirtualSize};
    return {};
}

uint32_t Word(const uint8_t *at)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

uint32_t Uleb(const uint8_t *&at)
{
    uint32_t value = 0;
    for (int shift = 0;; shift += 7) {
        const uint8_t byte = *at++;
        if (shift < 32)
            value |= static_cast<uint32_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return value;
    }
}

// Reads a pointer in `encoding`; false for an encoding the filter's tables do not use.
bool ReadEncoded(const uint8_t *&at, uint8_t encoding, uint32_t &value)
{
    const uint8_t *field = at;
    switch (encoding & 0x0F) {
    case 0x00:  // absolute, pointer-sized
    case 0x03:  // udata4
    case 0x0B:  // sdata4
        value = Word(at);
        at += 4;
        break;
    case 0x02:
    case 0x0A: {
        uint16_t half;
        std::memcpy(&half, at, sizeof half);
        value = (encoding & 0x0F) == 0x0A ? static_cast<uint32_t>(static_cast<int16_t>(half)) : half;
        at += 2;
        break;
    }
    case 0x01: value = Uleb(at); break;
    default: return false;
    }
    if ((encoding & 0x70) == EncodingPcRelative)
        value += static_cast<uint32_t>(reinterpret_cast<uintptr_t>(field));
    else if ((encoding & 0x70) != 0)
        return false;
    if (encoding & EncodingIndirect)
        value = Word(reinterpret_cast<const uint8_t *>(static_cast<uintptr_t>(value)));
    return true;
}

// The encoding of the FDE addresses a CIE announces with 'R'; absolute without one.
bool FdeEncoding(const uint8_t *cie, uint8_t &encoding)
{
    encoding = 0;
    const uint8_t *at = cie + 8;  // length, CIE id, then the version
    const uint8_t version = *at++;
    const char *augmentation = reinterpret_cast<const char *>(at);
    at += std::strlen(augmentation) + 1;
    if (augmentation[0] != 'z')
        return augmentation[0] == '\0';
    Uleb(at);  // code alignment
    Uleb(at);  // data alignment, signed: only skipped
    if (version == 1)
        ++at;
    else
        Uleb(at);
    Uleb(at);  // the augmentation data's length
    for (const char *c = augmentation + 1; *c; ++c) {
        if (*c == 'R') {
            encoding = *at;
            return true;
        }
        if (*c == 'L') {
            ++at;
        } else if (*c == 'P') {
            const uint8_t personality = *at++;
            uint32_t ignored;
            if (!ReadEncoded(at, personality & ~EncodingIndirect, ignored))
                return false;
        } else if (*c != 'S') {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" const void *_Unwind_Find_FDE(void *pc, Bases *bases)
{
    const uint32_t address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pc));
    const Section section = UnwindSection();
    for (const uint8_t *entry = section.begin; entry && entry + 8 <= section.end;) {
        const uint32_t length = Word(entry);
        if (length == 0 || length == 0xFFFFFFFF)  // the terminator; 64-bit tables are not ours
            break;
        const uint8_t *next = entry + 4 + length;
        const uint32_t cieOffset = Word(entry + 4);
        uint8_t encoding = 0;
        if (cieOffset != 0 && FdeEncoding(entry + 4 - cieOffset, encoding) && encoding != EncodingOmit) {
            const uint8_t *at = entry + 8;
            uint32_t begin = 0, range = 0;
            if (ReadEncoded(at, encoding, begin) && ReadEncoded(at, encoding & 0x0F, range) && address - begin < range) {
                bases->tbase = nullptr;
                bases->dbase = nullptr;
                bases->func = reinterpret_cast<void *>(static_cast<uintptr_t>(begin));
                return entry;
            }
        }
        entry = next;
    }
    return nullptr;
}
