// kelvara convert PATH... -o DIR: every library found in the paths, each into DIR/NAME/ as a
// single library is converted, with DIR/index.html and DIR/manifest.json listing them all and
// the files skipped. The graphics of all libraries share the jobs and the one progress bar.
// Every folder is closed on every way out; a failed allocation of the host's own ends the run
// as RunConvert reports it.
#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "archive_listing.h"
#include "archive_walk.h"
#include "convert.h"
#include "failure.h"
#include "job_pool.h"
#include "progress_line.h"
#include "file_names.h"

namespace {

// Folder names for the libraries: safe and unique as graphic file names are, and never the
// names of the archive's own two files.
std::vector<std::string> LibraryFolders(const std::vector<std::string> &names, NameRule rule)
{
    std::vector<std::string> all = {"index.html", "manifest.json"};
    all.insert(all.end(), names.begin(), names.end());
    std::vector<std::string> stems = UniqueFileStems(all, rule);
    return {stems.begin() + 2, stems.end()};
}

void PrintSummary(const ConvertOptions &options, const Archive &archive)
{
    int32_t graphics = 0, failed = 0, broken = 0;
    for (const ArchivedLibrary &l : archive.libraries) {
        graphics += l.count;
        failed += l.failed;
        broken += l.error.empty() ? 0 : 1;
    }
    const size_t libraries = archive.libraries.size();
    std::string line = "kelvara: converted " + std::to_string(graphics - failed) + " of " + std::to_string(graphics) +
                       (graphics == 1 ? " graphic" : " graphics") + " of " + std::to_string(libraries) +
                       (libraries == 1 ? " library" : " libraries") + " into " + options.folder;
    if (broken)
        line += "; " + std::to_string(broken) + (broken == 1 ? " library" : " libraries") + " failed";
    if (!archive.skipped.empty())
        line += "; skipped " + std::to_string(archive.skipped.size()) +
                (archive.skipped.size() == 1 ? " file" : " files");
    if (failed || broken || !archive.skipped.empty())
        line += " (see " + options.folder + "/manifest.json)";
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

int RunArchiveConvert(const ConvertOptions &options)
{
    OutputFolder top;
    std::string why;
    if (!OpenOutputFolder(options.folder, top, why)) {
        std::fprintf(stderr, "kelvara: %s: %s\n", options.folder.c_str(), why.c_str());
        return 1;
    }
    // The output folder may lie inside a folder searched: what we write there is no input.
    struct stat st {};
    ::fstat(top.fd, &st);
    const ArchiveContents found = FindLibraries(options.paths, FileId{st.st_dev, st.st_ino});
    Archive archive;
    archive.skipped = found.skipped;

    // Every library listed first, so that its folder name and its graphics are known.
    std::vector<LibraryConversion> libraries(found.libraries.size());
    archive.libraries.resize(found.libraries.size());
    std::vector<std::string> names;
    for (size_t i = 0; i < libraries.size(); ++i) {
        ArchivedLibrary &a = archive.libraries[i];
        a.path = found.libraries[i];
        bool opened = false;
        try {
            ListForConversion(options, a.path, libraries[i], opened);
            a.name = libraries[i].conversion.libraryName;
            a.kind = libraries[i].conversion.kind;
            a.count = static_cast<int32_t>(libraries[i].conversion.graphics.size());
            names.push_back(libraries[i].stemName);
        } catch (FilterError e) {
            a.error = opened ? FailureMessage(e) : "cannot open file";
            a.code = e;
        } catch (const std::bad_alloc &) {
            a.error = FailureMessage(OutOfMemory);  // short enough never to need memory
            a.code = OutOfMemory;
        }
    }
    const std::vector<std::string> folders = LibraryFolders(names, options.names);
    std::vector<std::pair<size_t, size_t>> jobs;  // (library, graphic) over every library
    for (size_t i = 0, named = 0; i < libraries.size(); ++i) {
        ArchivedLibrary &a = archive.libraries[i];
        if (!a.error.empty())
            continue;
        const std::string &folder = folders[named++];
        if (!OpenFolderIn(top, folder, libraries[i].folder, why)) {
            a.error = "cannot write " + folder + ": " + why;
            continue;
        }
        a.folder = folder;
        for (size_t g = 0; g < libraries[i].conversion.graphics.size(); ++g)
            jobs.emplace_back(i, g);
    }

    const bool showProgress = !options.quiet && isatty(STDERR_FILENO);
    const int32_t total = static_cast<int32_t>(jobs.size());
    std::vector<PictureReader> readers(static_cast<size_t>(options.jobs));
    RunJobs(
        total, options.jobs,
        [&](int32_t j, int worker) {
            LibraryConversion &library = libraries[jobs[j].first];
            ConvertGraphic(options, library, library.conversion.graphics[jobs[j].second],
                           readers[static_cast<size_t>(worker)]);
        },
        [&](int32_t done) {
            if (showProgress)
                DrawProgressLine(done, total);
        });
    if (showProgress)
        ClearProgressLine();

    // A file that could not be read stops nothing, but the run is not whole without it.
    bool failed = std::any_of(archive.skipped.begin(), archive.skipped.end(), [](const SkippedFile &s) { return s.unread; });
    for (size_t i = 0; i < libraries.size(); ++i) {
        ArchivedLibrary &a = archive.libraries[i];
        if (a.folder.empty()) {
            failed = true;
            continue;
        }
        a.failed = libraries[i].conversion.Failed();
        std::vector<std::string> failures;
        if (!FinishLibraryConversion(options, libraries[i], failures)) {
            a.error = a.folder;
            for (size_t f = 0; f < failures.size(); ++f)
                a.error += (f ? "; " : ": ") + failures[f];
        }
        failed = failed || a.failed || !a.error.empty();
    }
    // The manifest first: it tells what was written even when the page cannot be.
    if (!WriteNamedText(top, "manifest.json", ArchiveManifestJson(archive), options.update, why) ||
        !WriteNamedText(top, "index.html", ArchiveIndexHtml(archive), options.update, why)) {
        std::fprintf(stderr, "kelvara: %s: %s\n", options.folder.c_str(), why.c_str());
        return 1;
    }
    if (!options.quiet || failed)
        PrintSummary(options, archive);
    return failed ? 1 : 0;
}
