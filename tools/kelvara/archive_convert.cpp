// kelvara convert PATH... -o DIR: every library found in the paths, each into the folder of DIR
// that its path below the PATH given names, as a single library is converted, with DIR/index.html and DIR/manifest.json listing them all and
// the files skipped. The graphics of all libraries share the jobs and the one progress bar.
// Every folder is closed on every way out; a failed allocation of the host's own ends the run
// as RunConvert reports it.
#include <algorithm>
#include <cstdio>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "archive_folders.h"
#include "archive_listing.h"
#include "archive_walk.h"
#include "convert.h"
#include "earlier_run.h"
#include "failure.h"
#include "filter_host.h"
#include "file_names.h"
#include "job_pool.h"
#include "progress_line.h"

namespace {

// Libraries open at once while their graphics are converted.
constexpr size_t OpenLibraries = 16;

// The folder `relative` inside `top`, each part made when missing; a link is not followed.
bool OpenFolderPath(const OutputFolder &top, const std::string &relative, OutputFolder &folder, std::string &why)
{
    const OutputFolder *at = &top;
    OutputFolder part;
    for (size_t start = 0;;) {
        const size_t slash = relative.find('/', start);
        OutputFolder next;
        if (!OpenFolderIn(*at, relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start),
                          next, why))
            return false;
        part = std::move(next);
        at = &part;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    folder = std::move(part);
    return true;
}

void PrintSummary(const ConvertOptions &options, const Archive &archive,
                  const std::vector<LibraryConversion> &conversions)
{
    // Each failure on a line of its own: the libraries that could not be converted, and each
    // graphic that failed with its library.
    for (size_t i = 0; i < archive.libraries.size(); ++i) {
        const ArchivedLibrary &l = archive.libraries[i];
        if (!l.error.empty())
            std::fprintf(stderr, "kelvara: %s: %s%s\n", l.path.c_str(), l.error.c_str(),
                         l.code ? (" (" + std::to_string(*l.code) + ")").c_str() : "");
        else
            PrintFailedGraphics(conversions[i].conversion);
    }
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
    const ArchiveContents found = FindLibraries(options.paths, IdOfFolder(top));
    Archive archive;
    archive.skipped = found.skipped;

    // Every library listed first, so that its folder name and its graphics are known.
    std::vector<LibraryConversion> libraries(found.libraries.size());
    archive.libraries.resize(found.libraries.size());
    std::vector<std::vector<std::string>> wanted;
    for (size_t i = 0; i < libraries.size(); ++i) {
        ArchivedLibrary &a = archive.libraries[i];
        a.path = found.libraries[i].path;
        bool opened = false;
        try {
            ListForConversion(options, a.path, libraries[i], opened);
            libraries[i].graphics = LibraryGraphics();
            a.name = libraries[i].conversion.libraryName;
            a.kind = libraries[i].conversion.kind;
            a.count = static_cast<int32_t>(libraries[i].conversion.graphics.size());
            wanted.push_back(FolderParts(options.paths, found.libraries[i], options.names));
        } catch (FilterError e) {
            a.error = opened ? FailureMessage(e) : "cannot open file";
            a.code = e;
        } catch (const std::bad_alloc &) {
            a.error = FailureMessage(OutOfMemory);  // short enough never to need memory
            a.code = OutOfMemory;
        }
    }
    const std::vector<std::string> folders = LibraryFolders(wanted, options.names);
    std::vector<std::pair<size_t, size_t>> jobs;  // (library, graphic) over every library
    for (size_t i = 0, named = 0; i < libraries.size(); ++i) {
        ArchivedLibrary &a = archive.libraries[i];
        if (!a.error.empty())
            continue;
        const std::string &folder = folders[named++];
        if (!OpenFolderPath(top, folder, libraries[i].folder, why)) {
            a.error = "cannot write " + folder + ": " + why;
            continue;
        }
        a.folder = folder;
        libraries[i].conversion.archiveIndex = ArchiveIndexFrom(folder);
        for (size_t g = 0; g < libraries[i].conversion.graphics.size(); ++g)
            jobs.emplace_back(i, g);
    }

    // The libraries are open only while their graphics are converted, a few at a time, so that
    // an archive of any number of them never holds more files open than that.
    const bool showProgress = !options.quiet && StderrIsTerminal();
    const int32_t total = static_cast<int32_t>(jobs.size());
    for (size_t first = 0, done = 0;;) {
        std::vector<size_t> batch;  // the jobs of up to OpenLibraries libraries, each one open
        size_t open = 0;
        for (; first < jobs.size(); ++first) {
            LibraryConversion &library = libraries[jobs[first].first];
            if (!library.graphics.source) {
                if (open == OpenLibraries)
                    break;
                if (!ReopenForGraphic(options, library, library.conversion.graphics[jobs[first].second])) {
                    ++done;
                    continue;
                }
                ++open;
            }
            batch.push_back(first);
        }
        RunJobs(
            static_cast<int32_t>(batch.size()), options.jobs,
            [&](int32_t j, int) {
                const std::pair<size_t, size_t> &job = jobs[batch[static_cast<size_t>(j)]];
                LibraryConversion &library = libraries[job.first];
                ConvertGraphic(options, library, library.conversion.graphics[job.second]);
            },
            [&](int32_t ran) {
                if (showProgress)
                    DrawProgressLine(static_cast<int32_t>(done) + ran, total);
            });
        done += batch.size();
        for (const size_t j : batch)
            libraries[jobs[j].first].graphics = LibraryGraphics();
        if (first == jobs.size())
            break;
    }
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
    // The folders an earlier run made for libraries that are gone from the paths now, and that
    // no library has taken over, go with what that run wrote into them.
    if (options.update) {
        std::set<std::string> kept;
        for (const ArchivedLibrary &a : archive.libraries)
            kept.insert(a.folder.empty() ? a.path : a.folder);
        for (const EarlierLibrary &earlier : EarlierLibraries(top))
            if (!kept.count(earlier.folder) && !kept.count(earlier.path))
                RemoveEarlierLibrary(top, earlier.folder);
    }
    // The manifest first: it tells what was written even when the page cannot be.
    if (!WriteNamedText(top, "manifest.json", ArchiveManifestJson(archive), options.update, why) ||
        !WriteNamedText(top, "index.html", ArchiveIndexHtml(archive), options.update, why)) {
        std::fprintf(stderr, "kelvara: %s: %s\n", options.folder.c_str(), why.c_str());
        return 1;
    }
    if (!options.quiet || failed)
        PrintSummary(options, archive, libraries);
    return failed ? 1 : 0;
}
