/*
 * Keeps one weapon switched on and swaps it through a timed routine. Awake settles the weapon
 * list, switches on the current weapon and makes the ammunition text, which RefreshAmmoText then
 * fills. SelectWeapon lowers at once, waits, then raises. The selections share a counter, by which
 * a waiting routine sees that a later one has begun and ends without raising its weapon. Nothing
 * here watches `ammo`, so code that changes it must call RefreshAmmoText.
 */
#include "kits/fps/WeaponManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"

namespace hh {

namespace {

constexpr const char* kAmmoTextName = "AmmoText(Clone)";

// Whether the object and all above it are switched on, which holds before a loading scene has
// marked them active in the hierarchy.
bool ActiveSelfChain(const SceneObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (!t->gameObject().activeSelf()) return false;
    return true;
}

SceneObject* FirstCanvasObject(Runtime& runtime) {
    for (Canvas* canvas : runtime.FindObjectsOfType<Canvas>(true))
        if (ActiveSelfChain(canvas->gameObject())) return &canvas->gameObject();
    return nullptr;
}

}  // namespace

void WeaponManager::Describe(TypeInfo<WeaponManager>& t) {
    t.Field("weapons", &WeaponManager::weapons)
        .Field("currentWeapon", &WeaponManager::currentWeapon)
        .Field("switchSeconds", &WeaponManager::switchSeconds)
        .Field("ammo", &WeaponManager::ammo)
        .Field("ammoTextTemplate", &WeaponManager::ammoTextTemplate)
        .Field("ammoTextParent", &WeaponManager::ammoTextParent)
        .ReadOnly("isSwitching", &WeaponManager::isSwitching)
        .Op("Select", &WeaponManager::Select)
        .Op("RefreshAmmoText", &WeaponManager::RefreshAmmoText);
}

void WeaponManager::Awake() {
    // The order of the children becomes the weapon index, so it must match the order of `ammo`.
    if (weapons.empty())
        for (Transform* child : transform().children()) weapons.emplace_back(&child->gameObject());
    // Each weapon is set, not just the current one, since the scene may have several switched on.
    for (int i = 0; i < static_cast<int>(weapons.size()); ++i) SetWeaponActive(i, i == currentWeapon);
    CreateAmmoText();
    RefreshAmmoText();
}

void WeaponManager::CreateAmmoText() {
    Runtime& runtime = gameObject().runtime();
    SceneObject* parent = ammoTextParent ? &ammoTextParent->gameObject() : FirstCanvasObject(runtime);
    SceneObject* text = nullptr;
    // A clone keeps the template's own layout; the numbers below apply only to a text built in
    // code.
    if (const SceneObject* original = ammoTextTemplate.Get()) {
        text = runtime.Instantiate(*original, parent);
    } else {
        text = &runtime.CreateObject(kAmmoTextName, parent);
        if (!parent) text->AddComponent<Canvas>();
        auto* rect = text->AddComponent<RectTransform>();
        // Anchors and pivot share the parent's lower right corner, so the text's corner sits 40
        // left of it and 30 above.
        rect->anchorMin = rect->anchorMax = rect->pivot = {1, 0};
        rect->anchoredPosition = {-40, 30};
        rect->sizeDelta = {240, 48};
        auto* label = text->AddComponent<UIText>();
        label->fontSize = 32;
        label->alignment = TextAnchor::LowerRight;
        label->raycastTarget = false;
    }
    if (!text) return;
    // The name is what cutscenes look for, whatever the template was called.
    text->name = kAmmoTextName;
    ammoText_ = text;
}

void WeaponManager::RefreshAmmoText() {
    SceneObject* text = ammoText_.Get();
    UIText* label = text ? text->GetComponentInChildren<UIText>(true) : nullptr;
    if (!label) return;
    // `ammo` may be shorter than `weapons`: with {12, 30}, weapon 1 shows "30" and weapon 2 shows
    // an empty text.
    const bool known = currentWeapon >= 0 && currentWeapon < static_cast<int>(ammo.size());
    label->text = known ? std::to_string(ammo[currentWeapon]) : "";
}

void WeaponManager::SetWeaponActive(int index, bool active) {
    if (!ValidIndex(index)) return;
    if (SceneObject* weapon = weapons[index].Get()) weapon->SetActive(active);
}

void WeaponManager::Select(int weaponIndex) {
    StartRoutine(SelectWeapon(weaponIndex, false, false));
}

Routine WeaponManager::SelectWeapon(int weaponIndex, bool offhandThrow, bool endOffhandThrow) {
    // The routine may belong to another component and outlive this one.
    Ref<WeaponManager> self(this);
    // The local copy survives the wait. If selection 1 is waiting when selection 2 starts, the
    // first finds 2 in the counter and ends.
    const std::uint32_t selection = ++selection_;
    if (!ValidIndex(weaponIndex)) {
        Log("WeaponManager: there is no weapon " + std::to_string(weaponIndex));
        co_return;
    }

    // 1. Down at once: the weapon in hand, or the off-hand item being put away.
    if (endOffhandThrow) {
        SetWeaponActive(weaponIndex, false);
    } else if (!offhandThrow) {
        SetWeaponActive(currentWeapon, false);
    }
    switching_ = true;

    // 2. The switch takes its time.
    co_await Seconds(switchSeconds);
    // `self` has to be tested first, because reading selection_ needs the component to be alive.
    if (!self || selection != selection_) co_return;
    switching_ = false;

    // 3. Up.
    if (offhandThrow) {
        SetWeaponActive(weaponIndex, true);
    } else if (endOffhandThrow) {
        SetWeaponActive(currentWeapon, true);
    } else {
        currentWeapon = weaponIndex;
        // Going through the whole list also puts away an off-hand item that is still raised.
        for (int i = 0; i < static_cast<int>(weapons.size()); ++i) SetWeaponActive(i, i == weaponIndex);
        RefreshAmmoText();
    }
}

}  // namespace hh
