// PNG files of drawn pictures: our encoder (png_writer.h) against the drawing it encodes, beside
// cairo's own PNG writer (what `kelvara import -o x.png` used before) and rsvg-convert drawing
// our SVG of the same picture at the same size, the peer a user might take instead; then the
// row filters and compression settings the encoder could use, over the samples.
#include <cairo.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <fstream>
#include <string>
#include <vector>

#include "cairo_canvas.h"
#include "cairo_handles.h"
#include "inputs.h"
#include "picture.h"
#include "png_file.h"
#include "png_writer.h"
#include "svg_player.h"
#include "timing.h"

extern char **environ;

namespace {

struct Raster {
    std::string name;
    ImportedPicture picture;
    PixelSize size;
    std::string svgPath;  // our SVG of it, for rsvg-convert
};

// Every graphic of the bundled samples at 96 dpi, then the largest of them at 300 dpi and the
// 100,000-point graphic at 300 dpi.
const std::vector<Raster> &Rasters()
{
    static const std::vector<Raster> rasters = [] {
        struct Source {
            std::string library;
            int32_t index;
            int32_t dpi;
        };
        std::vector<Source> sources;
        const std::string samples = KELVARA_SAMPLES_DIR;
        for (const char *library : {"demo.kqlib", "demo-tall.kqlib", "demo-wide.kqlib"})
            for (int32_t i = 0; i < (library == std::string("demo.kqlib") ? 6 : 3); ++i)
                sources.push_back({samples + "/" + library, i, 96});
        sources.push_back({samples + "/demo.kqlib", 1, 300});
        sources.push_back({bench::LargeGraphicLibrary(100000, false).Path(), 0, 300});
        std::vector<Raster> made;
        for (const Source &s : sources) {
            Raster r;
            r.name = s.library.substr(s.library.rfind('/') + 1) + "/" + std::to_string(s.index) + "@" +
                     std::to_string(s.dpi);
            r.picture = ImportPicture(s.library.c_str(), s.index, nullptr);
            std::string error;
            if (!RasterPixels(r.picture.right, r.picture.bottom, RasterScale{s.dpi, 0}, r.size, error)) {
                std::fprintf(stderr, "%s: %s\n", r.name.c_str(), error.c_str());
                std::exit(1);
            }
            std::vector<uint8_t> svg;
            MetafileToSvgBytes(r.picture.metafileBits, r.picture.right, r.picture.bottom, svg);
            r.svgPath = "/tmp/kelvara-bench-png-" + std::to_string(made.size()) + ".svg";
            std::ofstream(r.svgPath, std::ios::binary).write(reinterpret_cast<const char *>(svg.data()),
                                                             static_cast<std::streamsize>(svg.size()));
            made.push_back(std::move(r));
        }
        return made;
    }();
    return rasters;
}

// As PicturePng draws it.
OwnedSurface Drawn(const Raster &r)
{
    std::string error;
    OwnedSurface surface(TransparentSurface(r.size.width, r.size.height, error));
    const OwnedContext cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), double(r.size.width) / r.picture.right, double(r.size.height) / r.picture.bottom);
    DrawMetafile(cr.get(), r.picture.metafileBits, r.picture.right, r.picture.bottom, 1.0);
    cairo_surface_flush(surface.get());
    return surface;
}

size_t CairoPngBytes(cairo_surface_t *surface)
{
    CairoBytes sink;
    cairo_surface_write_to_png_stream(surface, AppendToBytes, &sink);
    return sink.Take().size();
}

bool Rsvg(const Raster &r)
{
    const std::string w = std::to_string(r.size.width), h = std::to_string(r.size.height);
    const char *argv[] = {"/usr/bin/rsvg-convert", "-w", w.c_str(), "-h", h.c_str(), "-o",
                          "/tmp/kelvara-bench-png-rsvg.png", r.svgPath.c_str(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
        return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

PngImage ImageOf(cairo_surface_t *s)
{
    return {cairo_image_surface_get_data(s), cairo_image_surface_get_width(s), cairo_image_surface_get_height(s),
            cairo_image_surface_get_stride(s)};
}

// Subject: our encoder on the drawn surface. `draw`: drawing it; `cairo_png`: cairo's writer;
// `rsvg`: rsvg-convert of our SVG to a PNG of the same size, as a process. `size_x`: our file
// against cairo's writer's.
void BM_Png(benchmark::State &state)
{
    const Raster &r = Rasters()[static_cast<size_t>(state.range(0))];
    state.SetLabel(r.name + " " + std::to_string(r.size.width) + "x" + std::to_string(r.size.height));
    bench::PairedRun run(state);
    size_t ours = 0, theirs = 0;
    for (auto _ : state) {
        OwnedSurface surface;
        run.Yardstick("draw", [&] { surface = Drawn(r); });
        std::vector<uint8_t> png;
        std::string error;
        run.Subject([&] { PngBytes(surface.get(), r.size.pixelsPerMetre, r.name, png, error); });
        ours = png.size();
        run.Yardstick("cairo_png", [&] { theirs = CairoPngBytes(surface.get()); });
        bool drawnByRsvg = false;
        run.Yardstick("rsvg", [&] { drawnByRsvg = Rsvg(r); });
        if (!drawnByRsvg) {
            state.SkipWithError("rsvg-convert failed");
            return;
        }
    }
    run.TimeRatios();
    bench::MeanMicroseconds(run, "us");
    state.counters["size_x"] = double(ours) / double(theirs);
    state.counters["KiB"] = double(ours) / 1024;
}

// Subject: every sample at 96 dpi encoded with one choice of row filters, zlib level and
// strategy; `cairo_png`: cairo's writer on the same surfaces; `size_x`: the files' total
// against cairo's writer's, `worst_size_x` the largest file's ratio.
void BM_PngChoices(benchmark::State &state)
{
    static const std::vector<OwnedSurface> surfaces = [] {
        std::vector<OwnedSurface> drawn;
        for (const Raster &r : Rasters())
            if (r.name.ends_with("@96"))
                drawn.push_back(Drawn(r));
        return drawn;
    }();
    const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_PAETH, PNG_ALL_FILTERS};
    const char *filterNames[] = {"none", "sub", "up", "paeth", "all"};
    const PngChoices choices{filters[state.range(0)], static_cast<int>(state.range(1)), static_cast<int>(state.range(2))};
    state.SetLabel(std::string(filterNames[state.range(0)]) + " level " + std::to_string(choices.level) +
                   (choices.strategy == Z_RLE ? " rle" : choices.strategy == Z_FILTERED ? " filtered" : " default"));
    bench::PairedRun run(state);
    std::vector<size_t> ours(surfaces.size()), theirs(surfaces.size());
    for (auto _ : state) {
        run.Subject([&] {
            for (size_t i = 0; i < surfaces.size(); ++i) {
                std::vector<uint8_t> png;
                std::string error;
                EncodePng(ImageOf(surfaces[i].get()), 3780, "", choices, png, error);
                ours[i] = png.size();
            }
        });
        run.Yardstick("cairo_png", [&] {
            for (size_t i = 0; i < surfaces.size(); ++i)
                theirs[i] = CairoPngBytes(surfaces[i].get());
        });
    }
    run.SpeedRatios();
    bench::MeanMicroseconds(run, "us");
    double worst = 0;
    for (size_t i = 0; i < surfaces.size(); ++i)
        worst = std::max(worst, double(ours[i]) / double(theirs[i]));
    state.counters["size_x"] = double(std::accumulate(ours.begin(), ours.end(), size_t{0})) /
                               double(std::accumulate(theirs.begin(), theirs.end(), size_t{0}));
    state.counters["worst_size_x"] = worst;
}

void PngCases(benchmark::internal::Benchmark *b)
{
    for (size_t i = 0; i < Rasters().size(); ++i)
        b->Arg(static_cast<int64_t>(i));
}

void ChoiceCases(benchmark::internal::Benchmark *b)
{
    for (int64_t filter = 0; filter < 5; ++filter)
        for (const auto &[level, strategy] : {std::pair{1, Z_RLE}, {1, Z_DEFAULT_STRATEGY}, {2, Z_DEFAULT_STRATEGY},
                                               {3, Z_DEFAULT_STRATEGY}, {4, Z_DEFAULT_STRATEGY}, {6, Z_DEFAULT_STRATEGY},
                                               {6, Z_FILTERED}})
            b->Args({filter, level, strategy});
}

BENCHMARK(BM_Png)->Apply(PngCases)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PngChoices)->Apply(ChoiceCases)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
