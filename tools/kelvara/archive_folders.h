#pragma once
// Where each library of an archive goes in the output folder: the folder its path below the
// PATH given names, without .kqlib (cd/clipart/animals.kqlib under cd: clipart/animals), so
// that a folder shows where its library came from and stays when the tree changes. With
// several PATHs, each one's own name comes first. Shared by convert and the web module, whose
// zip of an archive has convert's layout.

#include <string>
#include <vector>

// A library found: the PATH given it was found in, and its path below that PATH ("" when the
// PATH given is the library itself).
struct LibraryPlace {
    std::string given;
    std::string under;
};

// Each library's folder, in the order given: each part made safe as file names are. Two that
// come to the same folder (letter case aside, as Windows and macOS compare names) are told
// apart as graphic files are: the later one takes "-2", "-3", ... on its last part. The
// archive's own index.html and manifest.json are never taken.
std::vector<std::string> LibraryFolders(const std::vector<LibraryPlace> &places, bool severalPaths);

// The same for libraries known by their paths alone, as files dropped with their folders
// give them: one folder holding all is the PATH given; else each path's first part is one.
std::vector<std::string> LibraryFoldersOfPaths(const std::vector<std::string> &paths);
