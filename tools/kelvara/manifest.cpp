#include "manifest.h"

#include "json_text.h"
#include "listing.h"
#include "placeable.h"
#include "svg_markup.h"

namespace {

void PutGraphic(std::string &out, const GraphicResult &g)
{
    out += "    {\"index\": " + std::to_string(g.index) + ", \"name\": " + JsonStringOfBytes(g.name);
    out += ", \"files\": {";
    for (size_t i = 0; i < g.files.size(); ++i)
        out += (i ? ", " : "") + JsonStringOfBytes(g.files[i].format) + ": " + JsonStringOfBytes(g.files[i].name);
    out += "}";
    if (g.converted) {
        out += ", \"size\": {\"width\": " + std::to_string(g.width) + ", \"height\": " + std::to_string(g.height) +
               ", \"widthInches\": " + InchesNumber(g.width) + ", \"heightInches\": " + InchesNumber(g.height) + "}";
    } else {
        out += ", \"error\": {\"message\": " + JsonStringOfBytes(g.error) +
               ", \"code\": " + (g.code ? std::to_string(*g.code) : "null") + "}";
    }
    out += "}";
}

}  // namespace

void PutManifestJson(const Conversion &conversion, const TextPut &put)
{
    std::string out = "{\n  \"library\": " + JsonStringOfBytes(conversion.libraryName);
    out += ",\n  \"kind\": \"" + std::string(KindName(conversion.kind)) + "\"";
    out += ",\n  \"unitsPerInch\": " + std::to_string(PictureUnitsPerInch);
    out += ",\n  \"count\": " + std::to_string(conversion.graphics.size());
    out += ",\n  \"failed\": " + std::to_string(conversion.Failed());
    out += ",\n  \"graphics\": [";
    for (size_t i = 0; i < conversion.graphics.size(); ++i) {
        out += i ? ",\n" : "\n";
        PutGraphic(out, conversion.graphics[i]);
        put(out);
        out.clear();
    }
    out += conversion.graphics.empty() ? "]\n}\n" : "\n  ]\n}\n";
    put(out);
}
