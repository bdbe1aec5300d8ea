#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"

namespace hh {

// Draws its object's MeshFilter mesh, sub-mesh i with material i (the last material for any
// sub-mesh past the end). `sharedMaterials` are the assets as the scene gave them; `material()` and
// `materials()` give this renderer instances of its own on first use (copies of the shared ones
// that then take their place), so that fading one door does not fade every door.
// A disabled renderer is not drawn.
class MeshRenderer : public Component {
public:
    static void Describe(TypeInfo<MeshRenderer>& t);

    std::vector<std::shared_ptr<Material>> sharedMaterials;  // scene field "materials"
    bool castShadows = true;
    bool receiveShadows = true;

    void OnEnable() override;
    void OnDisable() override;

    // The first shared material; null when there is none.
    [[nodiscard]] std::shared_ptr<Material> sharedMaterial() const;
    // Sets the first slot to the material itself, shared (no copy).
    void SetSharedMaterial(std::shared_ptr<Material> material);
    void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
    void SetMaterials(std::vector<std::shared_ptr<Material>> list) { sharedMaterials = std::move(list); }

    // This renderer's own instance of its first material; null when it has none.
    std::shared_ptr<Material> material();
    // Instances of every material, in order.
    const std::vector<std::shared_ptr<Material>>& materials();

    // The world-space box around the filter's mesh; an empty box at the object's position without one.
    [[nodiscard]] Bounds bounds() const;

private:
    std::shared_ptr<Material> InstanceAt(std::size_t slot);

    std::vector<std::shared_ptr<Material>> instances_;  // what this renderer made, by slot
};

}  // namespace hh
