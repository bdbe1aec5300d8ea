/*
 * Tests cloning of objects, messages sent to components by operation name, and the type registry
 * that reads and writes fields from JSON. Weapon, Holder and Receiver are sample types whose
 * Describe functions register members under string names. Cloning tests build a small object tree,
 * instantiate it and compare where the references now point. Registry tests find a member by name
 * and pass values through it. The registry is a single instance that outlives a test's World, so
 * registrations and static values carry over until something resets them.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// A plain record, not a component. Its muzzle reference sits one level down inside Holder, so
// cloning has to look into records to find it.
struct Weapon {
    std::string name = "Pistol";
    int ammo = 12;
    Ref<SceneObject> muzzle;
    // The strings are the keys JSON must use; a key not listed here, such as "bullets", is
    // refused.
    static void Describe(RecordInfo<Weapon>& r) {
        r.Field("name", &Weapon::name).Field("ammo", &Weapon::ammo).Field("muzzle", &Weapon::muzzle);
    }
};

// Holds a reference of each kind the clone test checks: to its own object, outside the subtree, to
// another component, inside a record and inside a vector.
class Holder : public Component {
public:
    // awokeWithSpeed is not listed, so it reflects an Awake call, not described data.
    static void Describe(TypeInfo<Holder>& t) {
        t.Field("speed", &Holder::speed)
            .Field("self", &Holder::self)
            .Field("outside", &Holder::outside)
            .Field("sibling", &Holder::sibling)
            .Field("weapon", &Holder::weapon)
            .Field("waypoints", &Holder::waypoints);
    }
    void Awake() override { awokeWithSpeed = speed; }
    float speed = 1;
    Ref<SceneObject> self;
    Ref<SceneObject> outside;
    Ref<Holder> sibling;
    Weapon weapon;
    std::vector<Ref<Transform>> waypoints;
    // Stays at -1 until Awake has run.
    float awokeWithSpeed = -1;
};

TEST(CloneTest, CopiesTheSubtreeAndPointsInsideReferencesAtTheCopies) {
    test::World world;
    auto& rt = world.runtime();
    SceneObject& outside = world.Create("Outside");
    SceneObject& original = world.Create("Enemy");
    original.tag = "Chacha";
    original.layer = 8;
    SceneObject& gun = world.Create("Gun", &original);
    gun.transform().SetLocalPosition({0, 1, 0});
    auto* h = original.AddComponent<Holder>();
    auto* gunHolder = gun.AddComponent<Holder>();
    // A state that differs from the default, so the check on the clone shows that it was copied.
    gunHolder->SetEnabled(false);
    h->speed = 7;
    h->self = &original;
    h->outside = &outside;
    h->sibling = gunHolder;
    h->weapon.ammo = 3;
    h->weapon.muzzle = &gun;
    // One target inside the subtree and one outside it, so a single vector needs both treatments.
    h->waypoints = {&gun.transform(), &outside.transform()};

    SceneObject* clone = rt.Instantiate(original, Vector3(5, 0, 0), Quaternion(1, 0, 0, 0));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->name, "Enemy(Clone)");
    EXPECT_EQ(clone->tag, "Chacha");
    EXPECT_EQ(clone->layer, 8);
    auto* ch = clone->GetComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    // Only an Awake that ran after the copied speed was written can have stored 7 here.
    EXPECT_FLOAT_EQ(ch->awokeWithSpeed, 7) << "fields are in place before Awake";
    EXPECT_EQ(ch->self.Get(), clone);
    EXPECT_EQ(ch->outside.Get(), &outside) << "references outside the subtree stay";
    // The child is found under its plain name: the "(Clone)" suffix goes on the root alone. The
    // null check turns a missing child into a failed assertion instead of a crash.
    SceneObject* cloneGun =
        clone->transform().Find("Gun") ? &clone->transform().Find("Gun")->gameObject() : nullptr;
    ASSERT_NE(cloneGun, nullptr);
    EXPECT_NE(cloneGun, &gun);
    EXPECT_EQ(ch->sibling.Get(), cloneGun->GetComponent<Holder>());
    EXPECT_FALSE(cloneGun->GetComponent<Holder>()->enabled());
    EXPECT_EQ(ch->weapon.ammo, 3);
    EXPECT_EQ(ch->weapon.muzzle.Get(), cloneGun) << "references inside records are remapped too";
    ASSERT_EQ(ch->waypoints.size(), 2u);
    EXPECT_EQ(ch->waypoints[0].Get(), &cloneGun->transform());
    EXPECT_EQ(ch->waypoints[1].Get(), &outside.transform());
    // The gun's local offset (0, 1, 0) is kept under a root placed at (5, 0, 0) without rotation,
    // which gives x = 5 and y = 1.
    EXPECT_FLOAT_EQ(cloneGun->transform().position().x, 5);
    EXPECT_FLOAT_EQ(cloneGun->transform().position().y, 1);
}

TEST(CloneTest, TemplatesInTheStoreStayAsleepAndTheirClonesWake) {
    test::World world;
    auto& rt = world.runtime();
    // Objects in the template store are not active in the hierarchy, so adding a component does
    // not wake it.
    SceneObject& prototype = rt.CreateObjectIn(rt.templateStore(), "Bullet");
    auto* h = prototype.AddComponent<Holder>();
    EXPECT_FALSE(prototype.activeInHierarchy());
    EXPECT_FLOAT_EQ(h->awokeWithSpeed, -1);
    SceneObject* parent = &world.Create("Pool");
    // A parent in the live scene makes the clone active, and Awake runs before Instantiate
    // returns, seeing the default speed of 1.
    SceneObject* clone = rt.Instantiate(prototype, parent);
    EXPECT_TRUE(clone->activeInHierarchy());
    EXPECT_FLOAT_EQ(clone->GetComponent<Holder>()->awokeWithSpeed, 1);
    EXPECT_EQ(&clone->transform().parent()->gameObject(), parent);
    // The clone is called "Bullet(Clone)", so this lookup could only have matched the template.
    EXPECT_EQ(rt.FindByName("Bullet"), nullptr) << "templates are not found by the game";
}

class Receiver : public Component {
public:
    static void Describe(TypeInfo<Receiver>& t) {
        t.Op("TakeDamage", &Receiver::TakeDamage)
            .Op("Ping", &Receiver::Ping)
            .Static("hits", &Receiver::hits)
            .OnReset([] { hits = 0; });
    }
    void TakeDamage(Weapon w) { received.push_back(w.name); }
    void Ping() { ++pings; }
    // Shared by the whole process, so a value would leak from one runtime to the next without the
    // OnReset hook.
    static inline int hits = 0;
    std::vector<std::string> received;
    int pings = 0;
};

TEST(MessageTest, SendMessageReachesEveryComponentThatHasTheOperation) {
    test::World world;
    SceneObject& o = world.Create("Player");
    auto* a = o.AddComponent<Receiver>();
    auto* b = o.AddComponent<Receiver>();
    // Has no TakeDamage operation, so the message passes it by.
    o.AddComponent<Holder>();
    Weapon w;
    w.name = "Knife";
    o.SendMessage("TakeDamage", w);
    // A name no component knows is ignored without an exception.
    o.SendMessage("NoSuchOperation");
    EXPECT_EQ(a->received, std::vector<std::string>{"Knife"});
    EXPECT_EQ(b->received, std::vector<std::string>{"Knife"});
    o.SendMessage("TakeDamage", 5);  // the wrong kind of argument is logged, not fatal
    EXPECT_TRUE(world.LogHas("Exception in Receiver.TakeDamage"));
}

TEST(RegistryTest, FieldsAndOperationsFromData) {
    test::World world;
    SceneObject& o = world.Create("O");
    world.Create("Target");
    auto* h = o.AddComponent<Holder>();
    const TypeRecord& type = h->type();
    EXPECT_EQ(type.name, "Holder");
    auto& ctx = DefaultValueContext();
    struct Case {
        const char* field;
        Json value;
        bool ok;
    };
    // The rows run in order on one Holder, so later rows see what earlier ones wrote: outside is
    // set to Target and then cleared by null. Values that do not fit are refused: 1e300 exceeds a
    // float, and 4294967296 is 2^32, beyond a 32-bit int.
    std::vector<Case> cases = {
        {"speed", 2.5, true},
        {"speed", "fast", false},
        {"speed", 1e300, false},
        {"outside", "@Target", true},
        {"outside", "@Nowhere", false},
        {"outside", nullptr, true},
        {"weapon", Json{{"name", "Rifle"}, {"ammo", 30}}, true},
        {"weapon", Json{{"bullets", 30}}, false},
        {"weapon", Json{{"ammo", 4294967296LL}}, false},
        {"waypoints", Json::array({"@Target", "@O"}), true},
    };
    for (const auto& c : cases) {
        const auto* field = type.FindField(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        if (c.ok) {
            EXPECT_NO_THROW(field->Read(h, c.value, ctx)) << c.field << " " << c.value.dump();
        } else {
            EXPECT_THROW(field->Read(h, c.value, ctx), ValueError) << c.field << " " << c.value.dump();
        }
    }
    // Set by the first weapon row and still there after the two refused rows that follow it.
    EXPECT_EQ(h->weapon.name, "Rifle");
    EXPECT_EQ(h->waypoints.size(), 2u);
    // Reading "@Target" into a Transform reference picks that object's Transform; writing it back
    // spells the component out.
    EXPECT_EQ(type.FindField("waypoints")->Write(h, ctx), Json::array({"@Target:Transform", "@O:Transform"}));
    EXPECT_EQ(type.FindField("outside")->Write(h, ctx), nullptr);

    const TypeRecord* transform = TypeRegistry::Instance().Find("Transform");
    ASSERT_NE(transform, nullptr);
    transform->FindField("position")->Read(&o.transform(), Json::array({1, 2, 3}), ctx);
    EXPECT_EQ(o.transform().position(), Vector3(1, 2, 3));
    // The field can be found by name but does not accept a value.
    EXPECT_THROW(transform->FindField("forward")->Read(&o.transform(), Json::array({0, 0, 1}), ctx),
                 ValueError);
}

TEST(RegistryTest, StaticsAreResetWhenARuntimeStarts) {
    // Registers the type before a runtime starts, so that its reset hook is known by then.
    TypeRegistry::Instance().Add<Receiver>();
    {
        test::World world;
        Receiver::hits = 3;
    }
    // Starting this second runtime is what brings hits from 3 back to 0.
    test::World fresh;
    EXPECT_EQ(Receiver::hits, 0);
    const StaticInfo* s = TypeRegistry::Instance().Find("Receiver")->FindStatic("hits");
    ASSERT_NE(s, nullptr);
    s->set(5, DefaultValueContext());
    EXPECT_EQ(s->get(DefaultValueContext()), 5);
}

namespace other {
// Shares its short name with the Holder above but is a different type with no fields described.
class Holder : public Component {};
}  // namespace other

TEST(RegistryTest, TwoClassesOfOneNameKeepRecordsOfTheirOwn) {
    auto& registry = TypeRegistry::Instance();
    // Fetched first, so this type keeps the plain name "Holder"; the second record is reachable
    // under the different name it was given.
    const TypeRecord& first = registry.Get<Holder>();
    const TypeRecord& second = registry.Get<other::Holder>();
    EXPECT_NE(&first, &second);
    EXPECT_EQ(registry.Find("Holder"), &first);
    EXPECT_EQ(registry.Find(second.name), &second);
    EXPECT_NE(first.FindField("speed"), nullptr) << "the first record is intact";
}

}  // namespace
}  // namespace hh
