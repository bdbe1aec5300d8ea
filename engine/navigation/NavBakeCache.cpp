/*
 * Keeps baked navigation meshes under a 64-bit key hashed from the geometry and bake settings, so
 * that the same input need not be baked twice. A lookup tries a short list in memory first, then a
 * file named after the key, and a mesh read from disk joins the list. Storing fills the list and
 * then writes the file. The list and the folder name are shared by the whole process behind one
 * mutex, which is released before file reading or writing starts. With no folder set, only the
 * list is used.
 */
#include "engine/navigation/NavBakeCache.h"

#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

namespace hh {
namespace {

// Bumped whenever the bake or this file's layout changes, so that old files no longer match.
constexpr std::uint64_t kFormat = 1;
constexpr char kMagic[8] = {'H', 'H', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr std::size_t kKeptInMemory = 4;
constexpr std::uint64_t kLargestTile = 64u << 20;

// Written and read as raw bytes, so changing a field's size or order changes the file layout and
// calls for a new kFormat.
struct Header {
    char magic[8];
    std::uint64_t key;
    std::uint64_t checksum;  // of the tile
    std::uint64_t tileBytes;
    std::int32_t polygonCount, vertexCount, gridWidth, gridDepth;
};

struct Cache {
    std::mutex lock;
    std::string folder;
    // Newest first; the back is dropped once the list exceeds kKeptInMemory. A hit does not move
    // an entry forward, so storing A, B, C, D, E drops A even if it was just used.
    std::deque<std::pair<std::uint64_t, NavMeshData>> kept;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// FNV-1a, 64 bits: quick, and plenty against accidental matches between a few scenes.
struct Hash {
    std::uint64_t value = 1469598103934665603ull;
    void Add(const void* data, std::size_t size) {
        // Unsigned bytes keep values from 128 up from being sign-extended before the XOR.
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
};

std::uint64_t Checksum(const std::vector<std::uint8_t>& bytes) {
    Hash h;
    h.Add(bytes.data(), bytes.size());
    return h.value;
}

std::optional<NavMeshData> ReadFile(const std::string& path, std::uint64_t key,
                                    const NavBakeSettings& settings) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Header h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return std::nullopt;
    // The size is checked before the resize below, so a damaged header cannot ask for a huge
    // allocation.
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key || h.tileBytes == 0 ||
        h.tileBytes > kLargestTile)
        return std::nullopt;
    NavMeshData data;
    data.tile.resize(h.tileBytes);
    if (!in.read(reinterpret_cast<char*>(data.tile.data()), static_cast<std::streamsize>(h.tileBytes)))
        return std::nullopt;
    // The file must end exactly where the tile does; a trailing byte rejects it just as a wrong
    // checksum does.
    if (in.peek() != std::ifstream::traits_type::eof() || Checksum(data.tile) != h.checksum)
        return std::nullopt;
    // Settings are not in the file; the caller's are used, which the key already covers.
    data.settings = settings;
    data.polygonCount = h.polygonCount;
    data.vertexCount = h.vertexCount;
    data.gridWidth = h.gridWidth;
    data.gridDepth = h.gridDepth;
    return data;
}

void WriteFile(const std::string& path, std::uint64_t key, const NavMeshData& data) {
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = key;
    h.checksum = Checksum(data.tile);
    h.tileBytes = data.tile.size();
    h.polygonCount = data.polygonCount;
    h.vertexCount = data.vertexCount;
    h.gridWidth = data.gridWidth;
    h.gridDepth = data.gridDepth;
    // Written aside and renamed into place, so that a reader never sees half a file.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(data.tile.data()),
                  static_cast<std::streamsize>(data.tile.size()));
        // Stream errors stick, so this one test also catches a failed open or an earlier failed
        // write.
        if (!out.flush()) {
            out.close();
            std::remove(temporary.c_str());
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) std::remove(temporary.c_str());
}

}  // namespace

void NavBakeCache::SetFolder(std::string folder) {
    Cache& c = TheCache();
    std::lock_guard guard(c.lock);
    c.folder = std::move(folder);
}

std::uint64_t NavBakeCache::KeyOf(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                                  const NavBakeSettings& settings) {
    Hash h;
    h.Add(&kFormat, sizeof kFormat);
    const float s[] = {settings.agentRadius, settings.agentHeight, settings.stepHeight, settings.maxSlope,
                       settings.cellSize};
    h.Add(s, sizeof s);
    // Hashing the counts first fixes where vertices end and indices begin. Element order matters
    // too: the same triangles listed differently give another key.
    const std::uint64_t counts[] = {vertices.size(), indices.size()};
    h.Add(counts, sizeof counts);
    h.Add(vertices.data(), vertices.size() * sizeof(Vector3));
    h.Add(indices.data(), indices.size() * sizeof(int));
    return h.value;
}

std::string NavBakeCache::FileOf(std::uint64_t key) {
    Cache& c = TheCache();
    std::lock_guard guard(c.lock);
    if (c.folder.empty()) return {};
    char name[40];
    // Zero-padded to 16 digits: key 255 becomes navmesh-00000000000000ff.bin.
    std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
    return (std::filesystem::path(c.folder) / name).string();
}

std::optional<NavMeshData> NavBakeCache::Find(std::uint64_t key, const NavBakeSettings& settings) {
    {
        Cache& c = TheCache();
        std::lock_guard guard(c.lock);
        for (const auto& [k, data] : c.kept)
            if (k == key) return data;
    }
    // FileOf takes the same non-recursive mutex, so the scope above must have released it.
    const std::string path = FileOf(key);
    if (path.empty()) return std::nullopt;
    std::optional<NavMeshData> data = ReadFile(path, key, settings);
    if (data) {
        Cache& c = TheCache();
        std::lock_guard guard(c.lock);
        c.kept.emplace_front(key, *data);
        if (c.kept.size() > kKeptInMemory) c.kept.pop_back();
    }
    return data;
}

void NavBakeCache::Store(std::uint64_t key, const NavMeshData& data) {
    if (!data.ok()) return;
    {
        Cache& c = TheCache();
        std::lock_guard guard(c.lock);
        c.kept.emplace_front(key, data);
        if (c.kept.size() > kKeptInMemory) c.kept.pop_back();
    }
    const std::string path = FileOf(key);
    if (!path.empty()) WriteFile(path, key, data);
}

// Files stay on disk, so a later Find can load them again.
void NavBakeCache::ClearMemory() {
    Cache& c = TheCache();
    std::lock_guard guard(c.lock);
    c.kept.clear();
}

}  // namespace hh
