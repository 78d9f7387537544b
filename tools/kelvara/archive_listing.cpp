/*
 * Turns one finished Archive into two texts, an HTML page and a JSON manifest, returned as whole
 * strings. Both take the libraries in their stored order, then the skipped files. In both, an
 * empty `error` decides that a library's kind and counts are shown instead of its failure, and an
 * empty `folder` leaves out the link or the key.
 */
#include "archive_listing.h"

#include "html_text.h"
#include "json_text.h"
#include "listing.h"
#include "shown_text.h"

namespace {

// The class names here must match those written by PutRow and ArchiveIndexHtml.
const char *const pageStyle = R"(body { margin: 0; padding: 16px; background: #eee; color: #222; font: 13px/1.4 sans-serif; }
h1 { margin: 0 0 4px; font-size: 18px; }
p.about { margin: 0 0 16px; color: #555; }
table { border-collapse: collapse; background: #fff; margin-bottom: 16px; }
th, td { padding: 4px 10px; border: 1px solid #ccc; text-align: left; }
td.count { text-align: right; }
.failed { color: #a00; }
.path { color: #666; font-size: 11px; }
)";

// A library's folder as a link: each part escaped, the '/' between them kept.
std::string FolderUrl(const std::string &folder)
{
    std::string out;
    // "clipart/animals" gives "clipart", a kept '/', then "animals"; the last part is the one with
    // no '/' after it.
    for (size_t start = 0;;) {
        const size_t slash = folder.find('/', start);
        PutFileUrl(out, folder.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            return out;
        out += '/';
        start = slash + 1;
    }
}

std::string ErrorText(const ArchivedLibrary &l)
{
    // Tests whether a code is present, not its value, so a failure outside the filter shows its
    // message alone.
    return l.error + (l.code ? " (" + std::to_string(*l.code) + ")" : "");
}

void PutRow(std::string &out, const ArchivedLibrary &l)
{
    // The path stands in for the name only when there is neither name nor folder, so that such a
    // row still has a heading.
    const std::string name = HtmlText(l.name.empty() && l.folder.empty() ? l.path : l.name);
    out += "<tr><td>";
    out += l.folder.empty() ? name : "<a href=\"" + FolderUrl(l.folder) + "/index.html\">" + name + "</a>";
    out += "<div class=\"path\" data-path=\"" + PathBytes(l.path) + "\">" + HtmlText(l.path) + "</div></td>";
    if (!l.error.empty()) {
        // One cell spans the kind and graphics columns, which keeps the row as wide as the
        // three-column header.
        out += "<td colspan=\"2\" class=\"failed\">" + MarkupEscaped(ErrorText(l)) + "</td></tr>\n";
        return;
    }
    out += "<td>" + std::string(KindName(l.kind)) + "</td><td class=\"count\">" + std::to_string(l.count);
    if (l.failed)
        out += " <span class=\"failed\">(" + std::to_string(l.failed) + " failed)</span>";
    out += "</td></tr>\n";
}

}  // namespace

std::string ArchiveIndexHtml(const Archive &archive)
{
    const size_t count = archive.libraries.size();
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Libraries</title>\n"
                      "<style>\n" + std::string(pageStyle) + "</style>\n</head>\n<body>\n<h1>Libraries</h1>\n";
    out += "<p class=\"about\">" + std::to_string(count) + (count == 1 ? " library" : " libraries") + ", " +
           std::to_string(archive.skipped.size()) + " skipped; details in <a href=\"manifest.json\">manifest.json</a></p>\n";
    out += "<table class=\"libraries\">\n<tr><th>library</th><th>kind</th><th>graphics</th></tr>\n";
    for (const ArchivedLibrary &l : archive.libraries)
        PutRow(out, l);
    out += "</table>\n";
    if (!archive.skipped.empty()) {
        out += "<h2>Skipped</h2>\n<ul class=\"skipped\">\n";
        for (const SkippedFile &s : archive.skipped)
            out += "<li><span class=\"path\" data-path=\"" + PathBytes(s.path) + "\">" + HtmlText(s.path) + "</span>: " +
                   MarkupEscaped(s.reason) + "</li>\n";
        out += "</ul>\n";
    }
    out += "</body>\n</html>\n";
    return out;
}

std::string ArchiveManifestJson(const Archive &archive)
{
    std::string out = "{\n  \"libraries\": [";
    for (size_t i = 0; i < archive.libraries.size(); ++i) {
        const ArchivedLibrary &l = archive.libraries[i];
        // The comma goes before each entry but the first, since JSON allows none after the last.
        out += i ? ",\n" : "\n";
        out += "    {\"path\": " + JsonString(l.path);
        if (!l.folder.empty())
            out += ", \"folder\": " + JsonString(l.folder);
        // An entry has either the library's fields or an `error` object, whose `code` is null when
        // the filter gave none.
        if (l.error.empty())
            out += ", \"library\": " + JsonString(l.name) + ", \"kind\": \"" + KindName(l.kind) +
                   "\", \"count\": " + std::to_string(l.count) + ", \"failed\": " + std::to_string(l.failed);
        else
            out += ", \"error\": {\"message\": " + JsonString(l.error) +
                   ", \"code\": " + (l.code ? std::to_string(*l.code) : "null") + "}";
        out += "}";
    }
    out += archive.libraries.empty() ? "],\n" : "\n  ],\n";
    out += "  \"skipped\": [";
    // The std::string is needed: without it the + would join two character pointers, which does
    // not compile.
    for (size_t i = 0; i < archive.skipped.size(); ++i)
        out += (i ? ",\n" : "\n") + std::string("    {\"path\": ") + JsonString(archive.skipped[i].path) +
               ", \"reason\": " + JsonString(archive.skipped[i].reason) + "}";
    out += archive.skipped.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}
