#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/navigation/NavMeshBuilder.h"

namespace hh {

// Baked meshes kept by a hash of what they were baked from (the triangles and the settings), so
// that loading the same scene again, later in the run or in a later run, skips the bake. The last
// few live in memory; when a folder is set (the program's data folder) each is also a file there,
// "navmesh-<hash>.bin", checked against its own checksum before it is used, so a damaged or
// foreign file only costs a bake. A failed bake is never kept.
class NavBakeCache {
public:
    // "" keeps meshes in memory only.
    static void SetFolder(std::string folder);
    [[nodiscard]] static std::uint64_t KeyOf(const std::vector<Vector3>& vertices,
                                             const std::vector<int>& indices,
                                             const NavBakeSettings& settings);
    [[nodiscard]] static std::optional<NavMeshData> Find(std::uint64_t key, const NavBakeSettings& settings);
    static void Store(std::uint64_t key, const NavMeshData& data);
    // Forgets what is in memory (the files stay).
    static void ClearMemory();
    // The file a mesh of `key` is kept in, empty without a folder.
    [[nodiscard]] static std::string FileOf(std::uint64_t key);
};

}  // namespace hh
