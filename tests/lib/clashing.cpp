// kelvara-clashing-cxx LIBRARY OUT: a C++ program linked against libkelvara.a with functions of
// its own of the same (mangled) names as the library's insides, and the same inline functions
// and templates of the standard library as it uses. Writes graphic 3 into OUT as libkelvara
// renders it, through a write callback; exits 1 when the library fails, 3 when a call of the
// program's own reached the library's function of that name.
#include <kelvara.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

const char *FailureMessage(int32_t code) { return code == 5309 ? "the program's own" : "?"; }
std::string ShownText(std::string_view text) { return "[" + std::string(text) + "]"; }
void *CreateMetaFileA(const char *) { return nullptr; }

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    kelvara_library *library = nullptr;
    if (const int code = kelvara_open_file(argv[1], nullptr, &library)) {
        std::fprintf(stderr, "%s: %s (%d)\n", argv[1], kelvara_error_text(code), code);
        return 1;
    }
    std::vector<uint8_t> bytes;
    const std::function<void(const void *, size_t)> append = [&](const void *data, size_t length) {
        bytes.insert(bytes.end(), static_cast<const uint8_t *>(data), static_cast<const uint8_t *>(data) + length);
    };
    kelvara_render_options options{};
    options.size = sizeof options;
    options.format = KELVARA_FORMAT_SVG;
    const kelvara_write_fn write = [](void *user, const void *data, size_t length) {
        (*static_cast<const std::function<void(const void *, size_t)> *>(user))(data, length);
        return 0;
    };
    const int code = kelvara_render(library, 3, &options, write, const_cast<std::function<void(const void *, size_t)> *>(&append));
    const std::string name = kelvara_graphic_name(library, 3);
    kelvara_close(library);
    if (code != 0) {
        std::fprintf(stderr, "graphic 3: %s (%d)\n", kelvara_error_text(code), code);
        return 1;
    }
    FILE *out = std::fopen(argv[2], "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0)
        return 1;
    const bool ours = std::string(FailureMessage(5309)) == "the program's own" && ShownText(name) == "[" + name + "]" &&
                      CreateMetaFileA("x") == nullptr && std::to_string(bytes.size()).size() > 0;
    return ours ? 0 : 3;
}
