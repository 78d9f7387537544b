/*
 * Builds the JSON by hand in one string and passes it to `put` in chunks. The first chunk holds
 * the head fields and the first graphic, later ones a graphic each, and the last the closing
 * brackets. An empty library gives a single chunk.
 */
#include "manifest.h"

#include <charconv>

#include "json_text.h"
#include "listing.h"
#include "placeable.h"
#include "svg_markup.h"

namespace {

void PutNumber(std::string &out, int64_t value)
{
    // The longest int64_t takes 20 characters with its sign, so to_chars cannot run out of room.
    // It writes no terminator; its end pointer bounds the append.
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void PutGraphic(std::string &out, const GraphicResult &g)
{
    out += "    {\"index\": ";
    PutNumber(out, g.index);
    out += ", \"name\": ";
    PutJsonString(out, g.name);
    out += ", \"files\": {";
    for (size_t i = 0; i < g.files.size(); ++i) {
        if (i)
            out += ", ";
        PutJsonString(out, g.files[i].format);
        out += ": ";
        PutJsonString(out, g.files[i].name);
    }
    out += '}';
    // An entry carries either size or error, never both; the final braces close that object and
    // the entry.
    if (g.converted) {
        out += ", \"size\": {\"width\": ";
        PutNumber(out, g.width);
        out += ", \"height\": ";
        PutNumber(out, g.height);
        out += ", \"widthInches\": ";
        out += InchesNumber(g.width);
        out += ", \"heightInches\": ";
        out += InchesNumber(g.height);
        out += "}}";
    } else {
        out += ", \"error\": {\"message\": ";
        PutJsonString(out, g.error);
        out += ", \"code\": ";
        // The key stays present without a code, as null.
        if (g.code)
            PutNumber(out, *g.code);
        else
            out += "null";
        out += "}}";
    }
}

}  // namespace

void PutManifestJson(const Conversion &conversion, const TextPut &put)
{
    std::string out = "{\n  \"library\": " + JsonString(conversion.libraryName);
    out += ",\n  \"path\": " + JsonString(conversion.libraryPath);
    // The kind is quoted without escaping, so KindName must return text that needs none.
    out += ",\n  \"kind\": \"" + std::string(KindName(conversion.kind)) + "\"";
    if (!conversion.pdfName.empty())
        out += ",\n  \"pdf\": " + JsonString(conversion.pdfName);
    out += ",\n  \"unitsPerInch\": " + std::to_string(PictureUnitsPerInch);
    out += ",\n  \"count\": " + std::to_string(conversion.graphics.size());
    out += ",\n  \"failed\": " + std::to_string(conversion.Failed());
    out += ",\n  \"graphics\": [";
    for (size_t i = 0; i < conversion.graphics.size(); ++i) {
        // Separators go before entries, so none trails the last.
        out += i ? ",\n" : "\n";
        PutGraphic(out, conversion.graphics[i]);
        put(out);
        out.clear();
    }
    out += conversion.graphics.empty() ? "]\n}\n" : "\n  ]\n}\n";
    put(out);
}
