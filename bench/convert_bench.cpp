// `kelvara convert` of a whole library, the real program run as a user runs it, against the
// file system's floor: the same files (names, sizes, folder) written by as many threads and
// nothing else; and `kelvara import` of one large graphic against the same import in process.
#include <atomic>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "host.h"
#include "inputs.h"
#include "timing.h"

extern char **environ;

namespace {

// kelvara and kelvara-benchimport lie beside this program (the Makefile's bench target builds
// them there).
std::string ProgramBeside(const char *name)
{
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
    return path.substr(0, path.rfind('/') + 1) + name;
}

std::string KelvaraPath() { return ProgramBeside("kelvara"); }

// The program's standard output goes to /dev/null, so that what it prints stays out of the
// benchmark's report.
bool Run(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    pid_t pid;
    const bool spawned =
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
        posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void RemoveFolder(const std::string &folder) { Run({"/bin/rm", "-rf", folder}); }

// The folders gone and their file system's dirty pages and journal written out, so that what
// one timed part leaves to the kernel (tens of thousands of files to write back or free) is not
// done in the next one's time: each part starts on a settled file system.
void Settle(const std::string &parent, std::initializer_list<std::string> folders)
{
    for (const std::string &folder : folders)
        RemoveFolder(folder);
    const int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

struct OutputFile {
    std::string name;
    size_t size;
};

std::vector<OutputFile> FilesOf(const std::string &folder)
{
    std::vector<OutputFile> files;
    if (DIR *d = ::opendir(folder.c_str())) {
        while (const dirent *e = ::readdir(d)) {
            struct stat st;
            const std::string name = e->d_name;
            if (name != "." && name != ".." && ::stat((folder + "/" + name).c_str(), &st) == 0)
                files.push_back({name, static_cast<size_t>(st.st_size)});
        }
        ::closedir(d);
    }
    return files;
}

// The floor: a new folder and every file of the conversion created under its name and written
// in one call, by `threads` threads taking the files in turn.
void WriteFiles(const std::string &folder, const std::vector<OutputFile> &files, int threads)
{
    ::mkdir(folder.c_str(), 0777);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    size_t largest = 0;
    for (const OutputFile &f : files)
        largest = std::max(largest, f.size);
    const std::vector<char> bytes(largest, 'k');
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < files.size(); i = next++) {
            const int fd = ::openat(dir, files[i].name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (fd >= 0) {
                if (::write(fd, bytes.data(), files[i].size) < 0)
                    std::abort();
                ::close(fd);
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(work);
    for (std::thread &t : pool)
        t.join();
    ::close(dir);
}

std::string ScratchParent()
{
    const char *tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

std::string ScratchFolder(const char *what)
{
    return ScratchParent() + "/kelvara-bench-" + what + "-" + std::to_string(::getpid());
}

// convert --jobs threads of `count` graphics; counters: µs a graphic, and the floor's ratio.
void ConvertAgainstFloor(benchmark::State &state, int32_t count, int threads)
{
    const bench::LibraryFile &f = bench::ListingLibrary(count);
    const std::string out = ScratchFolder("convert"), floor = ScratchFolder("floor");
    const std::vector<std::string> args{KelvaraPath(), "convert", f.Path(), "-o", out, "--jobs",
                                        std::to_string(threads), "--quiet"};
    bench::PairedRun run(state);
    for (auto _ : state) {
        Settle(ScratchParent(), {out, floor});
        bool ok = false;
        run.Subject([&] { ok = Run(args); });
        const std::vector<OutputFile> files = FilesOf(out);
        if (!ok || files.size() < size_t(count) * 2) {
            state.SkipWithError("the conversion fails");
            break;
        }
        Settle(ScratchParent(), {out});
        run.Yardstick("write_files", [&] { WriteFiles(floor, files, threads); });
    }
    RemoveFolder(out);
    RemoveFolder(floor);
    run.TimeRatios();
    state.counters["us/graphic"] = run.subject / double(state.iterations()) / count * 1e6;
    state.counters["floor_us/graphic"] = run.Total("write_files") / double(state.iterations()) / count * 1e6;
}

// The cost a graphic as the library grows, one job.
void BM_ConvertGraphics(benchmark::State &state)
{
    ConvertAgainstFloor(state, static_cast<int32_t>(state.range(0)), 1);
}

// 10,000 graphics on 1, 4 and every core.
void BM_ConvertJobs(benchmark::State &state)
{
    ConvertAgainstFloor(state, 10000, static_cast<int>(state.range(0)));
}

int Cores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

// kelvara import of the 1M-point graphic to a .wmf, against the import in this process alone
// (`in_process`) and with the file written too (`in_process_io`). What a process adds is shown
// apart: its start-up and exit (`start_up`, kelvara --version) and the same import in a
// process of its own, without a file (`fresh_process`, kelvara-benchimport).
void BM_ImportCommand(benchmark::State &state, bool packed)
{
    const bench::LibraryFile &f = bench::LargeGraphicLibrary(state.range(0), packed);
    const std::string out = ScratchFolder("import") + ".wmf";
    const std::vector<std::string> args{KelvaraPath(), "import", f.Path(), "-o", out, "--quiet"};
    const std::vector<std::string> version{KelvaraPath(), "--version"};
    const std::vector<std::string> fresh{ProgramBeside("kelvara-benchimport"), f.Path()};
    bench::Host host(f.Path());
    size_t output = 0;
    if (host.Import(output) != 0 || !Run(args) || !Run(version) || !Run(fresh)) {
        state.SkipWithError("the import fails");
        return;
    }
    bench::PairedRun run(state);
    for (auto _ : state) {
        run.Subject([&] { Run(args); });
        run.Yardstick("in_process", [&] { benchmark::DoNotOptimize(host.Import()); });
        run.Yardstick("in_process_io", [&] {
            benchmark::DoNotOptimize(host.Import());
            bench::WriteOutputFile(output);
        });
        run.Yardstick("start_up", [&] { Run(version); });
        run.Yardstick("fresh_process", [&] { Run(fresh); });
    }
    ::unlink(out.c_str());
    run.TimeRatios();
    state.counters["output_KiB"] = double(output) / 1024;
}

BENCHMARK_CAPTURE(BM_ImportCommand, plain, false)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportCommand, packed, true)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ConvertGraphics)->Arg(1000)->Arg(10000)->Arg(32767)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_ConvertJobs)->Arg(1)->Arg(4)->Arg(Cores())->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
