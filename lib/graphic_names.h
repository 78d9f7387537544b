#pragma once
// A library's graphics' names for a handle's life: as shown, as decoded and as the directory's
// bytes, each NUL-terminated, all in one block, where a name that equals its decoded form (most
// do: an ASCII name is all three) is stored once. A std::string for each of the three would be
// most of a large library's handle: 96 bytes a graphic before its characters.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class GraphicNames {
public:
    // Room for `count` graphics whose three names together hold at most `bytes` characters.
    void Reserve(size_t count, size_t bytes)
    {
        starts.reserve(count);
        text.reserve(bytes + 3 * count);
    }

    // The next graphic's names; none holds a NUL. Never called once a name has been handed out:
    // the block may move while it grows.
    void Add(std::string_view shown, std::string_view decoded, std::string_view raw)
    {
        const uint32_t at = Append(decoded);
        starts.push_back({shown == decoded ? at : Append(shown), at, raw == decoded ? at : Append(raw)});
    }

    size_t Count() const { return starts.size(); }
    const char *Shown(size_t i) const { return text.data() + starts[i].shown; }
    const char *Decoded(size_t i) const { return text.data() + starts[i].decoded; }
    const char *Raw(size_t i) const { return text.data() + starts[i].raw; }

private:
    struct Starts {
        uint32_t shown, decoded, raw;
    };

    // A library's names are at most 32 bytes each, 65,535 graphics: far from 4 GiB.
    uint32_t Append(std::string_view name)
    {
        const auto at = static_cast<uint32_t>(text.size());
        text.append(name);
        text.push_back('\0');
        return at;
    }

    std::string text;
    std::vector<Starts> starts;
};
