/*
 * The tests here switch a WeaponManager between child objects and check which of them are active,
 * then check the ammunition text it makes when it wakes. Selection is a routine that another
 * component starts, so the tests advance the world to let it finish and read the result from the
 * active children. The ammunition text tests build a fresh world per case, because what they
 * examine happens at creation.
 */
#include "kits/fps/WeaponManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIText.h"
#include "kits/fps/RegisterKitFps.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// What a cutscene is to the weapon manager: a component that runs the selection as its own routine.
class WeaponCutscene : public Component {};

// The player's weapons (a katana, a phone, a pistol), the katana in hand, switching in 0.25 s.
class WeaponManagerTest : public ::testing::Test {
protected:
    WeaponManagerTest() { RegisterKitFps(TypeRegistry::Instance()); }

    // Creates the weapons in index order, 0 Katana, 1 Phone and 2 Pistol, before adding the
    // manager that works on them. Call it once per test, as another call would add three more
    // children and another manager.
    WeaponManager& Manager() {
        for (const char* name : {"Katana", "Phone", "Pistol"}) world.Create(name, &weaponsObject);
        auto& m = world.Add<WeaponManager>(weaponsObject);
        m.ammo = {0, 1, 12};
        // The component already exists when its ammunition is set, so the text has to be refreshed
        // by hand.
        m.RefreshAmmoText();
        return m;
    }
    // Which weapons are in hand, by name.
    std::string InHand() const {
        // Joins active children in child order, so an off-hand item reads as "Phone+Pistol" and an
        // empty string means nothing is in hand.
        std::string out;
        for (Transform* t : weaponsObject.transform().children())
            if (t->gameObject().activeSelf()) out += (out.empty() ? "" : "+") + t->gameObject().name;
        return out;
    }
    void Select(WeaponManager& m, int index, bool offhand = false, bool endOffhand = false) {
        // The cutscene component runs the routine, so the switch lasts no longer than that
        // component stays active.
        cutscene.StartRoutine(m.SelectWeapon(index, offhand, endOffhand));
    }

    test::World world;
    SceneObject& canvas = world.Create("Canvas");
    SceneObject& player = world.Create("Player");
    SceneObject& weaponsObject = world.Create("Weapons", &player);
    WeaponCutscene& cutscene = world.Add<WeaponCutscene>(world.Create("CutScene"));
};

TEST_F(WeaponManagerTest, TheSelectionRoutineSwitchesWeaponsAfterAShortWait) {
    world.Add<Canvas>(canvas);
    WeaponManager& m = Manager();
    EXPECT_EQ(InHand(), "Katana");
    struct Case {
        const char* what;
        int index;
        bool offhand, endOffhand;
        const char* atOnce;
        const char* after;
        int current;
    };
    // The cases run in sequence on one manager, each starting with what the last one left in hand.
    // An off-hand selection adds a weapon without changing the current index, which is why 1 stays
    // expected while the pistol is out.
    const Case cases[] = {
        {"to the phone", 1, false, false, "", "Phone", 1},
        {"an off-hand throw keeps the phone up", 2, true, false, "Phone", "Phone+Pistol", 1},
        {"its end puts the thrown item away", 2, false, true, "Phone", "Phone", 1},
        {"back to the katana", 0, false, false, "", "Katana", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(m, c.index, c.offhand, c.endOffhand);
        // No time has passed yet: an ordinary switch has already put the old weapon away, while an
        // off-hand one leaves the hand as it was.
        EXPECT_EQ(InHand(), c.atOnce);
        EXPECT_TRUE(m.isSwitching());
        // 0.2 s falls short of the 0.25 s switch, and the further 0.1 s brings the total to 0.3 s,
        // just past it.
        world.Advance(0.2);
        EXPECT_EQ(InHand(), c.atOnce);
        world.Advance(0.1);
        EXPECT_EQ(InHand(), c.after);
        EXPECT_EQ(m.currentWeapon, c.current);
        EXPECT_FALSE(m.isSwitching());
    }
}

TEST_F(WeaponManagerTest, ALaterSelectionTakesOverAndABadIndexChangesNothing) {
    WeaponManager& m = Manager();
    Select(m, 1);
    world.Advance(0.1);
    // The first switch is 0.1 s in and still waiting. If it were to finish as well, the phone
    // would show up beside the pistol or replace it.
    Select(m, 2);
    world.Advance(0.5);
    EXPECT_EQ(InHand(), "Pistol");
    EXPECT_EQ(m.currentWeapon, 2);

    world.TakeLog();
    // Three weapons make 0 to 2 the valid indices, so 3 is the first one out of range.
    Select(m, 3);
    world.Advance(0.5);
    EXPECT_EQ(InHand(), "Pistol");
    EXPECT_TRUE(world.LogHas("WeaponManager: there is no weapon 3"));

    // The routine belongs to the caller: deactivating the cutscene ends a switch half way.
    Select(m, 0);
    cutscene.gameObject().SetActive(false);
    world.Advance(0.5);
    // The katana never comes up because the wait was cut short, and the pistol was put away when
    // the switch began.
    EXPECT_EQ(InHand(), "");
}

TEST(WeaponManagerAmmoText, IsMadeAtCreationForCutscenesToHideByName) {
    RegisterKitFps(TypeRegistry::Instance());
    struct Case {
        const char* what;
        bool canvasInScene;
        bool fromTemplate;
    };
    const Case cases[] = {
        {"under the scene's canvas", true, false},
        {"a canvas of its own", false, false},
        {"cloned from its template", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::World world;
        SceneObject& hud = world.Create("HUD");
        if (c.canvasInScene) world.Add<Canvas>(hud);
        // Built switched off, so that its fields are set before it wakes, as a scene sets them.
        SceneObject& weapons = world.Create("Weapons");
        weapons.SetActive(false);
        world.Create("Pistol", &weapons);
        auto& m = world.Add<WeaponManager>(weapons);
        m.ammo = {7};
        if (c.fromTemplate) {
            SceneObject& original =
                world.runtime().CreateObjectIn(world.runtime().templateStore(), "Counter");
            world.Add<UIText>(world.Create("Label", &original)).fontSize = 40;
            m.ammoTextTemplate = &original;
        }
        // Even with a template set, nothing is made until the weapons object wakes.
        EXPECT_EQ(SceneObject::Find("AmmoText(Clone)"), nullptr);
        weapons.SetActive(true);

        SceneObject* text = SceneObject::Find("AmmoText(Clone)");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(m.ammoText(), text);
        // With a canvas in the scene the text hangs under it and has none of its own; without one
        // the two answers swap.
        EXPECT_EQ(text->transform().parent() == &hud.transform(), c.canvasInScene);
        EXPECT_EQ(text->GetComponent<Canvas>() != nullptr, !c.canvasInScene);
        const UIText* label = text->GetComponentInChildren<UIText>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, "7");
        // 40 is the size set on the template's label, which shows that the clone came from it; 32
        // is the size of the text the manager builds itself.
        EXPECT_EQ(label->fontSize, c.fromTemplate ? 40 : 32);
    }
}

}  // namespace
}  // namespace hh
