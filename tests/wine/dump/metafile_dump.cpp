// kelvara_wine_dump OUT_DIR [LIBRARY...]: the metafiles that Windows' GDI records for every
// graphic, for the comparison with our Linux recorder.
//
// Writes the test libraries to OUT_DIR/libraries/, imports every graphic of those and of the
// given libraries through kelvara.dll (no dialog), and writes each metafile's bits to
// OUT_DIR/bits/. OUT_DIR/manifest.tsv gets one line per graphic:
//   library path <TAB> index <TAB> ImportGR's result <TAB> bits file (empty when it failed)
// Paths in the manifest are as given (Unix paths under Wine); the program itself opens them
// through drive Z:.
#include <cstdio>
#include <string>
#include <vector>

#include "filter_host.h"
#include "libraries.h"

namespace {

bool SaveFile(const std::string &path, const std::string &bytes)
{
    FILE *f = std::fopen(host::WindowsPath(path).c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::string Stem(const std::string &path)
{
    const size_t slash = path.find_last_of("/\\");
    std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = leaf.rfind('.');
    return dot == std::string::npos ? leaf : leaf.substr(0, dot);
}

int GraphicCount(const std::string &library)
{
    host::BlockHandle block;
    block.SetPath(host::WindowsPath(library));
    block.Edit([](host::Block &b) {
        b.mode = host::ModeQuery;
        b.graphicCount = 0;
    });
    host::Preferences(block);
    const host::Block b = block.Read();
    return b.shapeCode == 0 || b.pendingError != 0 ? 0 : b.graphicCount;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: kelvara_wine_dump OUT_DIR [LIBRARY...]\n");
        return 2;
    }
    if (!host::LoadFilter().module) {
        std::fprintf(stderr, "kelvara_wine_dump: cannot load kelvara.dll and its exports\n");
        return 1;
    }
    const std::string out = argv[1];
    CreateDirectoryA(host::WindowsPath(out).c_str(), nullptr);
    CreateDirectoryA(host::WindowsPath(out + "/libraries").c_str(), nullptr);
    CreateDirectoryA(host::WindowsPath(out + "/bits").c_str(), nullptr);

    std::vector<std::string> libraries;
    for (const fixtures::NamedLibrary &lib : fixtures::ComparisonLibraries()) {
        const std::string path = out + "/libraries/" + lib.name;
        const kw::Bytes bytes = lib.library.Build();
        if (!SaveFile(path, std::string(bytes.begin(), bytes.end()))) {
            std::fprintf(stderr, "kelvara_wine_dump: cannot write %s\n", path.c_str());
            return 1;
        }
        libraries.push_back(path);
    }
    for (int i = 2; i < argc; ++i)
        libraries.emplace_back(argv[i]);

    std::string manifest;
    for (const std::string &library : libraries) {
        const int count = GraphicCount(library);
        if (count == 0)
            std::fprintf(stderr, "kelvara_wine_dump: no graphics in %s\n", library.c_str());
        for (int index = 0; index < count; ++index) {
            host::BlockHandle block;
            block.SetPath(host::WindowsPath(library));
            block.Edit([&](host::Block &b) {
                b.mode = 0;  // no dialog
                b.graphicIndex = static_cast<int16_t>(index);
            });
            host::Picture picture{};
            const uint16_t result = host::Import(block, picture);
            std::string bitsFile;
            if (result == 0) {
                host::Metafile metafile(picture.metafile);
                bitsFile = out + "/bits/" + Stem(library) + "." + std::to_string(index) + ".bin";
                if (!SaveFile(bitsFile, metafile.Bits())) {
                    std::fprintf(stderr, "kelvara_wine_dump: cannot write %s\n", bitsFile.c_str());
                    return 1;
                }
            }
            manifest += library + "\t" + std::to_string(index) + "\t" + std::to_string(result) + "\t" + bitsFile + "\n";
        }
    }
    return SaveFile(out + "/manifest.tsv", manifest) ? 0 : 1;
}
