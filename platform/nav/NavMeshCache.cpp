/*
 * Turns built tiles into one flat byte image and back. Saving appends header, layout and tiles to
 * a growing buffer, closes it with a checksum and moves the file into place by rename. Loading
 * reads the whole file into memory, then checks magic, format and key, checksum, layout and each
 * tile in that order. The caller's data is assigned only after the last check, so a failed load
 * leaves it untouched.
 */
#include "platform/nav/NavMeshCache.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <DetourAlloc.h>
#include <unistd.h>

namespace wp {

namespace {

constexpr char kMagic[8] = {'W', 'P', 'N', 'A', 'V', 'M', 'S', 'H'};
// Raise this with any change to the bytes written: the loader accepts only an equal number and
// reports others as Stale, which leads to a rebuild.
constexpr uint32_t kFormat = 1;

// A fast 64-bit checksum, eight bytes at a time.
uint64_t Checksum(const unsigned char* p, size_t n) {
    // Mixing in the length gives inputs of different length different starting values.
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        // Multiplying carries changes only towards the high bits; the shift brings them back down.
        h ^= h >> 29;
    }
    // The tail goes in byte by byte: 20 bytes make two words and four single steps.
    for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    return h ^ (h >> 32);
}

struct Writer {
    std::vector<unsigned char> bytes;
    void Raw(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    // The argument's type decides how many bytes are stored, so callers cast to fixed widths that
    // match what the loader reads.
    template <class T>
    void Value(T v) { Raw(&v, sizeof v); }
};

struct Reader {
    const unsigned char* p;
    size_t n, at = 0;
    bool Raw(void* out, size_t k) {
        // Since at never exceeds n, this subtraction cannot wrap, while at + k could. A failed
        // read leaves both out and the position unchanged.
        if (n - at < k) return false;
        std::memcpy(out, p + at, k);
        at += k;
        return true;
    }
    template <class T>
    bool Value(T& v) { return Raw(&v, sizeof v); }
};

}  // namespace

bool SaveNavCache(const std::string& path, uint64_t key, const NavMeshData& data, std::string& error) {
    Writer w;
    w.Raw(kMagic, sizeof kMagic);
    w.Value(kFormat);
    w.Value(uint32_t(data.tiles.size()));
    w.Value(key);
    const dtNavMeshParams& p = data.params;
    w.Value(p.orig[0]), w.Value(p.orig[1]), w.Value(p.orig[2]);
    w.Value(p.tileWidth), w.Value(p.tileHeight);
    w.Value(int32_t(p.maxTiles)), w.Value(int32_t(p.maxPolys));
    for (const NavTileData& t : data.tiles) {
        w.Value(int32_t(t.x)), w.Value(int32_t(t.z)), w.Value(int32_t(t.size));
        w.Raw(t.data, size_t(t.size));
    }
    // The checksum is computed before Value appends it, so it does not cover itself.
    w.Value(Checksum(w.bytes.data(), w.bytes.size()));

    // A temporary name of this process's own: two processes sharing one cache
    // (tests run side by side) must not write into each other's file.
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".tmp%ld", long(getpid()));
    std::string temp = path + suffix;
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out) out.write(reinterpret_cast<const char*>(w.bytes.data()), std::streamsize(w.bytes.size()));
        if (!out) {
            error = "cannot write " + temp;
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot replace " + path + ": " + ec.message();
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

NavCacheResult LoadNavCache(const std::string& path, uint64_t key, NavMeshData& data, std::string& reason) {
    // Opening at the end lets tellg give the file's size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        reason = "no cache file";
        return NavCacheResult::Missing;
    }
    std::vector<unsigned char> bytes(size_t(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!in) {
        reason = "cannot read the file";
        return NavCacheResult::Damaged;
    }

    Reader r{bytes.data(), bytes.size()};
    char magic[8];
    uint32_t format = 0, tileCount = 0;
    uint64_t storedKey = 0;
    if (!r.Raw(magic, 8) || std::memcmp(magic, kMagic, 8) != 0) {
        reason = "not a navigation cache (bad header)";
        return NavCacheResult::Damaged;
    }
    if (!r.Value(format) || !r.Value(tileCount) || !r.Value(storedKey)) {
        reason = "truncated header";
        return NavCacheResult::Damaged;
    }
    // Tested before the checksum, so an outdated file counts as Stale, not Damaged;
    // NavWorld::Build logs the two at different levels.
    if (format != kFormat || storedKey != key) {
        reason = format != kFormat ? "written by another format version" : "built from other geometry or settings";
        return NavCacheResult::Stale;
    }
    uint64_t stored = 0;
    // The header takes 24 bytes, so anything under 32 has no room for a checksum after it.
    if (bytes.size() < r.at + sizeof stored) {
        reason = "truncated";
        return NavCacheResult::Damaged;
    }
    std::memcpy(&stored, bytes.data() + bytes.size() - sizeof stored, sizeof stored);
    if (Checksum(bytes.data(), bytes.size() - sizeof stored) != stored) {
        reason = "checksum mismatch";
        return NavCacheResult::Damaged;
    }
    // From here the reader ends where the checksum begins, so tile reads cannot run into it.
    r.n = bytes.size() - sizeof stored;

    NavMeshData result;
    dtNavMeshParams& p = result.params;
    int32_t maxTiles = 0, maxPolys = 0;
    // Both limits are tested as positive before the unsigned comparison, where a negative one
    // would look huge.
    if (!r.Value(p.orig[0]) || !r.Value(p.orig[1]) || !r.Value(p.orig[2]) || !r.Value(p.tileWidth) ||
        !r.Value(p.tileHeight) || !r.Value(maxTiles) || !r.Value(maxPolys) || maxTiles <= 0 || maxPolys <= 0 ||
        uint32_t(maxTiles) < tileCount) {
        reason = "bad mesh layout";
        return NavCacheResult::Damaged;
    }
    p.maxTiles = maxTiles;
    p.maxPolys = maxPolys;
    for (uint32_t i = 0; i < tileCount; ++i) {
        int32_t x = 0, z = 0, size = 0;
        // The minimum size rejects negative counts before the size_t cast and keeps the header
        // copy below in bounds.
        if (!r.Value(x) || !r.Value(z) || !r.Value(size) || size < int32_t(sizeof(dtMeshHeader)) ||
            size_t(size) > r.n - r.at) {
            reason = "tile " + std::to_string(i) + " is truncated";
            return NavCacheResult::Damaged;
        }
        dtMeshHeader header;
        std::memcpy(&header, bytes.data() + r.at, sizeof header);
        // Detour's header calls the tile's second grid coordinate y; here it is z.
        if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION || header.x != x ||
            header.y != z || header.polyCount > maxPolys) {
            reason = "tile " + std::to_string(i) + " has a bad header";
            return NavCacheResult::Damaged;
        }
        NavTileData t;
        t.x = x;
        t.z = z;
        t.size = size;
        t.data = static_cast<unsigned char*>(dtAlloc(size_t(size), DT_ALLOC_PERM));
        // Cannot run short, as size was checked against the remaining bytes above.
        r.Raw(t.data, size_t(size));
        result.tiles.push_back(t);
    }
    // Leftover bytes mean the tile count disagrees with the contents.
    if (r.at != r.n) {
        reason = "unexpected bytes after the last tile";
        return NavCacheResult::Damaged;
    }
    data = std::move(result);
    return NavCacheResult::Loaded;
}

}  // namespace wp
