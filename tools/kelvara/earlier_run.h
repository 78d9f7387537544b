#pragma once
// convert --update and what an earlier run left: the files its manifests say it wrote, so that
// those no graphic claims now are removed, and only those. A manifest that is missing, cannot
// be read or is not one of ours names nothing, and nothing is removed for it.

#include <set>
#include <string>
#include <vector>

#include "output_folder.h"

// The files a library's earlier manifest.json in `folder` lists: each graphic's and the
// library's PDF. Plain names only; any other entry is passed over.
std::vector<std::string> EarlierFiles(const OutputFolder &folder);

// Removes each of `earlier` that `claimed` does not hold; never manifest.json or index.html,
// which the run writes anew.
void RemoveUnclaimed(const OutputFolder &folder, const std::vector<std::string> &earlier,
                     const std::set<std::string> &claimed);

// A library an archive's earlier manifest.json lists with its folder.
struct EarlierLibrary {
    std::string path;    // where it was found
    std::string folder;  // relative to the archive's folder, each part a plain name
};
std::vector<EarlierLibrary> EarlierLibraries(const OutputFolder &top);

// The earlier library folder `relative` under `top` as its run made it, gone: the files its
// manifest lists, the manifest and the contact sheet, then the folder itself when that leaves
// it empty. A part of the path that is a link, or missing, ends it without removing anything.
void RemoveEarlierLibrary(const OutputFolder &top, const std::string &relative);
