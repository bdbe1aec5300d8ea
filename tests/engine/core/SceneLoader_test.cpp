/*
 * Tests the loading of JSON scenes: building objects and components through the type registry,
 * resolving references, instancing templates, stacking a scene on a base, and refusing faulty
 * files without disturbing the running game. The fixture registers the component types and a text
 * loader, then points the singleton SceneManager at the fixture content, so a test loads a scene
 * by name and looks objects up by path. Fault tests write small scenes to the temporary directory,
 * load them by file path and check that the earlier scene is still in place, mostly by comparing
 * Snapshots. The static SceneSample::g_awakes shows whether loaded components went live.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/MathUtil.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// Content paths such as "templates/bullet.json" are relative to this folder. HH_SOURCE_ROOT has to
// be a string literal, since it is joined to the next one at compile time.
const std::string kContent = HH_SOURCE_ROOT "/tests/fixtures/scenes";

enum class Mood { Calm, Alert, Chasing };
// The argument's value is unused; its type picks the overload. The strings are the names a scene
// file may give, listed in this order by the error "one of Calm, Alert, Chasing".
constexpr auto EnumEntries(Mood) {
    return std::array{std::pair{Mood::Calm, "Calm"}, std::pair{Mood::Alert, "Alert"},
                      std::pair{Mood::Chasing, "Chasing"}};
}

// A text file as an asset kind with a loader; UnloadedAsset is a kind nobody loads.
class NoteAsset : public Asset {
public:
    std::string text;
};
class UnloadedAsset : public Asset {};

class SceneMarker : public Component {
public:
    static void Describe(TypeInfo<SceneMarker>& t) { t.Field("id", &SceneMarker::id); }
    int id = 0;
};

// Held by value in a component and described with RecordInfo instead of TypeInfo. Its muzzle makes
// the loader resolve a reference inside a record, and a wrong key in it is reported under the
// outer field: field "weapon", unknown field "nme".
struct Weapon {
    std::string name;
    int ammo = 0;
    float damage = 0;
    Ref<SceneObject> muzzle;
    static void Describe(RecordInfo<Weapon>& r) {
        r.Field("name", &Weapon::name)
            .Field("ammo", &Weapon::ammo)
            .Field("damage", &Weapon::damage)
            .Field("muzzle", &Weapon::muzzle);
    }
};

// A field of every kind a scene file can give.
class SceneSample : public Component {
public:
    // The strings are the keys a scene file uses under "fields"; a key not listed here fails the
    // load as an unknown field. volume is a Property, so loading it goes through SetVolume and not
    // straight into the private volume_.
    static void Describe(TypeInfo<SceneSample>& t) {
        t.Field("flag", &SceneSample::flag)
            .Field("count", &SceneSample::count)
            .Field("speed", &SceneSample::speed)
            .Field("label", &SceneSample::label)
            .Field("mood", &SceneSample::mood)
            .Field("offset2", &SceneSample::offset2)
            .Field("offset3", &SceneSample::offset3)
            .Field("plane", &SceneSample::plane)
            .Field("tint", &SceneSample::tint)
            .Field("numbers", &SceneSample::numbers)
            .Field("triple", &SceneSample::triple)
            .Field("weapon", &SceneSample::weapon)
            .Field("target", &SceneSample::target)
            .Field("guardTransform", &SceneSample::guardTransform)
            .Field("marker", &SceneSample::marker)
            .Field("markerPlain", &SceneSample::markerPlain)
            .Field("waypoints", &SceneSample::waypoints)
            .Field("keeper", &SceneSample::keeper)
            .Field("note", &SceneSample::note)
            .Field("unloaded", &SceneSample::unloaded)
            .Field("projectile", &SceneSample::projectile)
            .Field("projectileMarker", &SceneSample::projectileMarker)
            .Property("volume", &SceneSample::volume, &SceneSample::SetVolume);
    }
    void Awake() override { ++g_awakes; }

    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    Mood mood = Mood::Calm;
    Vector2 offset2{0};
    Vector3 offset3{0};
    Vector4 plane{0};
    Color tint;
    std::vector<int> numbers;
    std::array<float, 3> triple{};
    Weapon weapon;
    Ref<SceneObject> target;
    Ref<Transform> guardTransform;
    Ref<SceneMarker> marker;
    // Same type as marker, but given in the file as a bare "@Path", without the component name.
    Ref<SceneMarker> markerPlain;
    std::vector<Ref<SceneObject>> waypoints;
    Ref<SceneObject> keeper;
    std::shared_ptr<NoteAsset> note;
    std::shared_ptr<UnloadedAsset> unloaded;
    // These two are given as a template, not as a path in the scene: one takes the template's root
    // object, the other the marker on that object.
    Ref<SceneObject> projectile;
    Ref<SceneMarker> projectileMarker;

    float volume() const { return volume_; }
    void SetVolume(float v) { volume_ = v; }

    static inline int g_awakes = 0;

private:
    // Starts at 1, so the 0.75 expected after the round trip shows that the setter ran.
    float volume_ = 1;
};

class SceneLoaderTest : public ::testing::Test {
protected:
    // Runs after world is built. Types are registered before a test loads anything, because a
    // scene names its components by these strings; an unregistered one, like "Nope" below, fails
    // the load.
    void SetUp() override {
        TypeRegistry::Instance().Add<SceneMarker>("SceneMarker");
        TypeRegistry::Instance().Add<SceneSample>("SceneSample");
        Assets::RegisterLoader<NoteAsset>([](const std::string& path, std::string& error) {
            std::string text;
            if (!ReadTextFile(path, text)) {
                // A loader reports failure with a null asset and a text in error; the scene load
                // then fails, naming the field and the path.
                error = "no such file";
                return std::shared_ptr<Asset>();
            }
            auto note = std::make_shared<NoteAsset>();
            note->text = text;
            // Both returns are spelled as std::shared_ptr<Asset>, because a lambda without a
            // declared return type must deduce the same type at each return.
            return std::shared_ptr<Asset>(note);
        });
        std::string error;
        ASSERT_TRUE(scenes().Configure(kContent, error)) << error;
        // Static, so it would otherwise carry over the count of an earlier test.
        SceneSample::g_awakes = 0;
    }

    SceneManager& scenes() { return SceneManager::Instance(); }
    SceneObject* At(std::string_view path) { return world.runtime().FindByPath(path); }
    // Null both when nothing is at the path and when the object there has no T, so a single
    // ASSERT_NE covers the two.
    template <class T>
    T* Get(std::string_view path) {
        SceneObject* o = At(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    void Load(std::string_view name) {
        std::string error;
        ASSERT_TRUE(scenes().LoadNow(name, error)) << error;
    }

    test::World world;
};

// Walks the file's objects beside the built ones: every key and every field value written back
// through the registry is what the file says.
void ExpectObjectsAsWritten(Runtime& rt, const Json& objects, const std::string& parentPath,
                            const std::set<std::string>& checkedApart) {
    // Recurses with the path built so far, "Level" and then "Level/Guard". Each entry needs its
    // own "name", so the function does not suit files whose template instances leave the name to
    // the template. The second argument of value() is what an omitted key has to load as, for
    // instance layer 0.
    for (const Json& j : objects) {
        std::string path = parentPath.empty() ? j["name"].get<std::string>()
                                              : parentPath + "/" + j["name"].get<std::string>();
        SCOPED_TRACE(path);
        SceneObject* o = rt.FindByPath(path);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->tag, j.value("tag", "Untagged"));
        EXPECT_EQ(o->layer, j.value("layer", 0));
        EXPECT_EQ(o->activeSelf(), j.value("active", true));
        EXPECT_EQ(o->navStatic, j.value("navStatic", false));
        Json transform = j.value("transform", Json::object());
        Vector3 position = o->transform().localPosition(), scale = o->transform().localScale();
        // Compared without tolerance, unlike the rotation. An integer 0 in the file still equals
        // the float 0.0, as the JSON library compares numbers across kinds.
        EXPECT_EQ(Json::array({position.x, position.y, position.z}),
                  transform.value("position", Json{0, 0, 0}));
        EXPECT_EQ(Json::array({scale.x, scale.y, scale.z}), transform.value("scale", Json{1, 1, 1}));
        Json euler = transform.value("euler", Json{0, 0, 0});
        Quaternion expected =
            EulerToQuaternion({euler[0].get<float>(), euler[1].get<float>(), euler[2].get<float>()});
        // q and -q are the same rotation, so equal unit quaternions give a dot product of 1 or -1;
        // abs accepts both.
        EXPECT_NEAR(std::abs(glm::dot(o->transform().localRotation(), expected)), 1.0f, 1e-5f);

        Json components = j.value("components", Json::array());
        ASSERT_EQ(o->components().size(), components.size() + 1);  // and its Transform
        for (std::size_t i = 0; i < components.size(); ++i) {
            // Index 0 is the Transform, which the file does not list, so entry i of the file is
            // component i + 1 and the file's order must be kept.
            const Component& c = *o->components()[i + 1];
            EXPECT_EQ(c.TypeName(), components[i]["type"]);
            EXPECT_EQ(c.enabled(), components[i].value("enabled", true));
            const Json fields = components[i].value("fields", Json::object());
            for (auto& [field, value] : fields.items()) {
                // Keys look like "Targets/B:SceneSample.mood". They name values whose form in the
                // file differs from what Write gives, such as an enum given by number; the caller
                // checks those itself.
                if (checkedApart.count(path + ":" + c.TypeName() + "." + field)) continue;
                EXPECT_EQ(c.type().FindField(field)->Write(&c, DefaultValueContext()), value) << field;
            }
        }
        ExpectObjectsAsWritten(rt, j.value("children", Json::array()), path, checkedApart);
    }
}

TEST_F(SceneLoaderTest, RoundTripGivesEveryObjectFieldAndReferenceAsWritten) {
    // Made and kept before the load, so that the file can refer to an object it does not contain.
    SceneObject& keeper = world.Create("Keeper");
    world.runtime().KeepAcrossLoads(keeper);
    Load("RoundTrip");

    std::string text;
    ASSERT_TRUE(ReadTextFile(kContent + "/scenes/RoundTrip.json", text));
    // The last two arguments make the parser throw on a syntax error and skip comments in the
    // file.
    Json file = Json::parse(text, nullptr, true, true);
    ExpectObjectsAsWritten(world.runtime(), file["objects"], "",
                           {"Targets/B:SceneSample.mood", "Targets/B:SceneSample.markerPlain"});

    // Roots in file order, after them nothing else of the file.
    const auto& roots = SceneManager::GetActiveScene().roots();
    // Keeper outlives the load but is not counted among the active scene's roots.
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[0]->name, "Level");
    EXPECT_EQ(roots[2]->name, "Plain");
    ASSERT_EQ(At("Level")->transform().childCount(), 1);

    // References are the very objects and components named, forward ones included.
    auto* sample = Get<SceneSample>("Level");
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->target.Get(), At("Level/Guard"));
    EXPECT_EQ(sample->guardTransform.Get(), &At("Level/Guard")->transform());
    EXPECT_EQ(sample->marker.Get(), Get<SceneMarker>("Targets/B"));
    EXPECT_EQ(sample->weapon.muzzle.Get(), At("Level/Guard/Muzzle"));
    ASSERT_EQ(sample->waypoints.size(), 3u);
    EXPECT_EQ(sample->waypoints[0].Get(), At("Targets/A"));
    EXPECT_EQ(sample->waypoints[1].Get(), At("Targets/B"));
    // An empty reference keeps its place in the list instead of being dropped.
    EXPECT_EQ(sample->waypoints[2].Get(), nullptr);
    EXPECT_EQ(sample->keeper.Get(), &keeper);
    ASSERT_TRUE(sample->note);
    EXPECT_EQ(sample->note->text, "hello\n");
    EXPECT_FLOAT_EQ(sample->volume(), 0.75f);

    // A plain "@Path" for a component field means that object's component of the field's type;
    // an enum may be given by number.
    auto* other = Get<SceneSample>("Targets/B");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->markerPlain.Get(), Get<SceneMarker>("Targets/A"));
    EXPECT_EQ(other->mood, Mood::Chasing);

    // The scene is live: active objects awoke, the inactive guard did not.
    EXPECT_TRUE(At("Level")->activeInHierarchy());
    EXPECT_FALSE(At("Level/Guard")->activeInHierarchy());
    EXPECT_EQ(SceneSample::g_awakes, 2);
    EXPECT_EQ(scenes().sceneSettings().value("agentRadius", 0.0), 0.4);
}

TEST_F(SceneLoaderTest, TemplateInstancesTakeTheirNameTransformAndOverrides) {
    Load("Instances");
    // Two instances of one template in the same scene: an override on the front door that leaked
    // into the template would show up in the back door.
    SceneObject* front = At("House/FrontDoor");
    SceneObject* back = At("House/BackDoor");
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);

    EXPECT_EQ(front->tag, "Door");
    EXPECT_EQ(front->transform().localPosition(), Vector3(0, 0, 4));
    EXPECT_TRUE(front->activeSelf());
    EXPECT_FALSE(back->activeSelf());
    // Overrides win over the template's values; what they leave alone stays the template's.
    auto* frontSample = front->GetComponent<SceneSample>();
    auto* backSample = back->GetComponent<SceneSample>();
    EXPECT_FLOAT_EQ(frontSample->speed, 9);
    EXPECT_FLOAT_EQ(backSample->speed, 1);
    EXPECT_EQ(frontSample->label, "door");
    // Overrides reach an instance's children too: the front hinge gets 42, while the back one
    // keeps the template's 7.
    EXPECT_EQ(Get<SceneMarker>("House/FrontDoor/Hinge")->id, 42);
    EXPECT_EQ(Get<SceneMarker>("House/BackDoor/Hinge")->id, 7);
    EXPECT_FALSE(At("House/FrontDoor/Handle")->activeSelf());
    EXPECT_TRUE(At("House/BackDoor/Handle")->activeSelf());
    // The override's reference is read in the scene; the template's own stays inside each copy.
    EXPECT_EQ(frontSample->target.Get(), back);
    EXPECT_EQ(backSample->target.Get(), At("House/BackDoor/Hinge"));
    // Children given with the instance go under its root.
    EXPECT_NE(At("House/FrontDoor/Sign"), nullptr);

    // A template made of another, with overrides of its own.
    auto* side = Get<SceneSample>("House/SideDoor");
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->label, "red");
    EXPECT_EQ(side->target.Get(), At("House/SideDoor/Hinge"));
}

TEST_F(SceneLoaderTest, SceneOnABaseAddsObjectsOverridesAndMergesSettings) {
    Load("VariantOfVariant");
    // The base's objects are all there, with the variant's overrides over them.
    auto* front = Get<SceneSample>("House/FrontDoor");
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->label, "variant");
    EXPECT_FLOAT_EQ(front->speed, 9);  // the base's own override stays
    // In the scene Instances the same reference is House/BackDoor and that door is inactive; here
    // both differ, while speed is 9 in both scenes.
    EXPECT_EQ(front->target.Get(), At("Extra"));
    EXPECT_TRUE(At("House/BackDoor")->activeSelf());
    EXPECT_EQ(Get<SceneMarker>("Extra")->id, 6);
    EXPECT_NE(Get<SceneSample>("House/SideDoor"), nullptr);
    // Settings merge key by key, down into nested objects; the nearest file wins.
    const Json& settings = scenes().sceneSettings();
    // fog and fogDensity lie in the same nested object. Replacing "render" whole, instead of
    // merging it, would drop the keys that only a farther file gives.
    EXPECT_EQ(settings["render"]["fog"], true);
    EXPECT_EQ(settings["render"]["fogDensity"], 0.1);
    EXPECT_EQ(settings["agentRadius"], 0.3);
}

TEST_F(SceneLoaderTest, SceneBaseFaultsFailTheLoad) {
    struct Case {
        const char* what;
        const char* text;
        const char* message;
    };
    // Each text is a whole scene file. Its base is a content path, looked up under the content
    // root although the file itself lies in the temporary directory. In the cycle case the loaded
    // file only leads into the loop, so the message starts at BaseCycleA. Gun exists in Instances
    // but has no SceneMarker, which tells a missing component from a missing object.
    const Case cases[] = {
        {"missing base", R"({"base": "scenes/Nowhere.json"})",
         "cannot read template \"scenes/Nowhere.json\""},
        {"base not a path", R"({"base": 3})", "\"base\" must be a scene's content path"},
        {"cycle", R"({"base": "scenes/BaseCycleA.json"})",
         "base cycle: scenes/BaseCycleA.json -> scenes/BaseCycleB.json -> scenes/BaseCycleA.json"},
        {"override of a missing object",
         R"({"base": "scenes/Instances.json", "overrides": {"House/Attic": {"active": false}}})",
         "the scene has no object \"House/Attic\""},
        {"override of a missing component",
         R"({"base": "scenes/Instances.json", "overrides": {"Gun:SceneMarker": {"id": 1}}})",
         "has no SceneMarker"},
    };
    Load("Instances");
    const std::string file = (std::filesystem::temp_directory_path() / "hh_scene_base_Case.json").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the load reads it. Opening it again truncates the previous case's text.
        std::ofstream(file) << c.text;
        std::string error;
        EXPECT_FALSE(scenes().LoadFileNow(file, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(SceneManager::GetActiveScene().name, "Instances");
    }
    std::filesystem::remove(file);
}

TEST_F(SceneLoaderTest, TemplateAsFieldValueIsBuiltOnceAndClonesWithItsReferences) {
    Load("Instances");
    auto* gun = Get<SceneSample>("Gun");
    ASSERT_NE(gun, nullptr);
    SceneObject* original = gun->projectile.Get();
    ASSERT_NE(original, nullptr);
    Runtime& rt = world.runtime();
    // The original lives in the template store, outside the active scene and inactive, while the
    // clone below lands in the active scene and is active.
    EXPECT_EQ(original->scene(), &rt.templateStore());
    EXPECT_FALSE(original->activeInHierarchy());
    EXPECT_EQ(gun->projectileMarker.Get(), original->GetComponent<SceneMarker>());
    EXPECT_EQ(original->GetComponent<SceneSample>()->target.Get(),
              &original->transform().GetChild(0)->gameObject());

    SceneObject* clone = Instantiate(*original, Vector3(1, 0, 0), Quaternion(1, 0, 0, 0));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->name, "Bullet(Clone)");
    EXPECT_EQ(clone->scene(), &rt.activeScene());
    EXPECT_TRUE(clone->activeInHierarchy());
    EXPECT_EQ(clone->GetComponent<SceneMarker>()->id, 99);
    // Cloning redirects references inside the copied tree: the original's target is its own child,
    // the clone's is the clone's Trail and not the original's.
    EXPECT_EQ(clone->GetComponent<SceneSample>()->target.Get(), At("Bullet(Clone)/Trail"));

    // A later load, and code asking by path, get the same original.
    Load("Instances");
    // The same address as before the reload: the store survives a scene change, and the template
    // is not built a second time.
    EXPECT_EQ(Get<SceneSample>("Gun")->projectile.Get(), original);
    std::string error;
    EXPECT_EQ(scenes().Template("templates/bullet.json", error), original);
    EXPECT_EQ(rt.templateStore().roots().size(), 1u);
}

// What a test can see of the running game.
struct Snapshot {
    // Kept as an address, so that replacing the scene with another of the same name counts as a
    // change.
    Scene* scene;
    std::string sceneName;
    std::vector<std::string> objects;
    // Only the number of roots in the template store, which is enough to show a template left
    // behind by a failed load.
    std::size_t templates;
    Json settings;

    static Snapshot Take(Runtime& rt) {
        Snapshot s{&rt.activeScene(),
                   rt.activeScene().name,
                   {},
                   rt.templateStore().roots().size(),
                   SceneManager::Instance().sceneSettings()};
        rt.VisitObjects([&](SceneObject& o) {
            s.objects.push_back(o.Path() + (o.activeInHierarchy() ? "" : " (inactive)"));
        });
        return s;
    }
    // Compares member by member, so a member added later is compared without further code.
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
    // Googletest calls this to print a Snapshot when a comparison fails. A new member has to be
    // added here by hand to appear in that message.
    friend void PrintTo(const Snapshot& s, std::ostream* os) {
        *os << "scene " << s.sceneName << ", " << s.templates << " templates, settings " << s.settings.dump()
            << ", objects:";
        for (const auto& o : s.objects) *os << " " << o;
    }
};

TEST_F(SceneLoaderTest, EachLoadErrorNamesWhereItIsAndLeavesTheGameAsItWas) {
    struct Case {
        const char* what;
        const char* objects;  // the scene's "objects", in a file named Case.json
        // Parts that must each occur somewhere in the error; their order is not checked.
        std::vector<const char*> message;
    };
    const Case cases[] = {
        {"bad JSON",
         "[{\"name\": \"A\"}\n    {\"name\": \"B\"}]",
         {"Case.json", "JSON syntax error at line 2, column 5"}},
        {"unknown type",
         R"([{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}])",
         {"Case.json", "object \"Outer/A/B\"", "component Nope", "unknown type"}},
        {"unknown field",
         R"([{"name": "A", "components": [{"type": "SceneSample", "fields": {"sped": 1}}]}])",
         {"Case.json", "object \"Outer/A\"", "component SceneSample", "field \"sped\"", "unknown field"}},
        {"wrong kind",
         R"([{"name": "A", "components": [{"type": "SceneSample", "fields": {"count": "many"}}]}])",
         {"object \"Outer/A\"", "field \"count\"", "expected an integer, got \"many\""}},
        {"integer out of range",
         R"([{"name": "A", "components": [{"type": "SceneSample", "fields": {"count": 3000000000}}]}])",
         {"field \"count\"", "out of range"}},
        {"enum name",
         R"([{"name": "A", "components": [{"type": "SceneSample", "fields": {"mood": "Sleepy"}}]}])",
         {"field \"mood\"", "one of Calm, Alert, Chasing"}},
        {"record field",
         R"([{"name": "A", "components": [{"type": "SceneSample", "fields": {"weapon": {"nme": 1}}}]}])",
         {"field \"weapon\"", "unknown field \"nme\""}},
        {"read-only field",
         R"([{"name": "A", "components": [{"type": "Transform", "fields": {"forward": [0, 0, 1]}}]}])",
         {"component Transform", "field \"forward\"", "read-only"}},
        {"layer out of range",
         R"([{"name": "A", "layer": 40}])",
         {"object \"Outer/A\"", "\"layer\"", "out of range"}},
        {"object key of the wrong kind",
         R"([{"name": "A", "active": "yes"}])",
         {"object \"Outer/A\"", "\"active\"", "expected a bool"}},
        {"unknown object key",
         R"([{"name": "A", "colour": 1}])",
         {"object \"Outer/A\"", "unknown key \"colour\""}},
        {"control characters in a key and a name, quoted escaped",
         R"([{"name": "A\nB", "col\u0001our": 1}])",
         {"object \"Outer/A\\nB\"", "unknown key \"col\\x01our\""}},
        {"object without a name",
         R"([{"name": "A", "children": [{"tag": "x"}]}])",
         {"Outer/A/children[0]", "needs a \"name\""}},
        {"unresolved reference",
         R"([{"name": "A", "components": [{"type": "SceneSample", "fields": {"target": "@Outer/A/Nowhere"}}]}])",
         {"object \"Outer/A\"", "field \"target\"", "no object at \"Outer/A/Nowhere\""}},
        {"reference to a missing component",
         R"([{"name": "A", "components": [{"type": "SceneSample", "fields": {"marker": "@Outer/A:SceneMarker"}}]}])",
         {"field \"marker\"", "has no SceneMarker"}},
        {"unresolved reference in a list",
         R"([{"name": "A", "components": [{"type": "SceneSample", "fields": {"waypoints": ["@Outer/A", "@Gone"]}}]}])",
         {"field \"waypoints\"", "[1]", "\"Gone\""}},
        {"missing asset",
         R"([{"name": "A", "components": [{"type": "SceneSample", "fields": {"note": "notes/missing.txt"}}]}])",
         {"field \"note\"", "notes/missing.txt"}},
        {"asset kind without a loader",
         R"([{"name": "A", "components": [{"type": "SceneSample", "fields": {"unloaded": "x.bin"}}]}])",
         {"object \"Outer/A\"", "field \"unloaded\"", "no loader"}},
        {"missing template file",
         R"([{"name": "A", "children": [{"template": "templates/missing.json"}]}])",
         {"Case.json", "cannot read template \"templates/missing.json\""}},
        {"template including itself",
         R"([{"template": "templates/self.json"}])",
         {"template cycle: templates/self.json -> templates/self.json"}},
        {"cycle of templates",
         R"([{"template": "templates/cycle_a.json"}])",
         {"template cycle: templates/cycle_a.json -> templates/cycle_b.json -> templates/cycle_a.json"}},
        {"bad field inside a template",
         R"([{"name": "A", "children": [{"template": "templates/bad_field.json"}]}])",
         {"templates/bad_field.json (in ", "Case.json", "object \"Outer/A/Crate\"", "field \"speed\""}},
        {"JSON syntax inside a template",
         R"([{"template": "templates/bad_syntax.json"}])",
         {"templates/bad_syntax.json", "JSON syntax error at line 2, column 17"}},
        {"unknown override path",
         R"([{"template": "templates/door.json", "overrides": {"Knob:SceneMarker": {"id": 1}}}])",
         {"object \"Outer/Door\"", "override \"Knob:SceneMarker\"", "no object \"Knob\""}},
        {"missing template as a value",
         R"([{"name": "A", "components": [{"type": "SceneSample", "fields": {"projectile": {"template": "templates/missing.json"}}}]}])",
         {"field \"projectile\"", "templates/missing.json"}},
        {"failing template as a value",
         R"([{"name": "A", "components": [{"type": "SceneSample", "fields": {"projectile": {"template": "templates/bad_field.json"}}}]}])",
         {"templates/bad_field.json", "object \"Crate\"", "field \"speed\""}},
    };

    Load("Instances");  // builds one template into the store, which every failed load must leave
    world.Step();
    // Empties the log, so that what the loop takes from it comes from the failed loads.
    world.TakeLog();
    const Snapshot before = Snapshot::Take(world.runtime());
    // The file must be called Case.json, as several of the expected messages contain that name.
    const std::string file =
        (std::filesystem::temp_directory_path() / "hh_scene_errors" / "Case.json").string();
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Objects before the fault would wake if the loader let anything go live.
        std::ofstream(file) << "{\"name\": \"Case\", \"objects\": [{\"name\": \"Early\", \"components\": "
                               "[{\"type\": \"SceneSample\"}]}, {\"name\": \"Outer\", \"children\": "
                            << c.objects << "}]}";
        // Loading Instances may have raised the count, so it starts again from 0 for each case.
        SceneSample::g_awakes = 0;
        std::string error;
        EXPECT_FALSE(scenes().LoadFileNow(file, error));
        for (const char* part : c.message) EXPECT_NE(error.find(part), std::string::npos) << error;
        // The message stays on one line even when a name holds a line break: "A\nB" is quoted with
        // the break escaped.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // Covers the number of stored templates too, so one built on the way to a fault must not
        // remain.
        EXPECT_EQ(Snapshot::Take(world.runtime()), before);
        EXPECT_EQ(SceneSample::g_awakes, 0);
        // A fault is handed back through error and not logged as well.
        EXPECT_TRUE(world.TakeLog().empty());
    }
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}

// Nesting is bounded where a file is parsed: a deep value would otherwise overflow the stack while
// the scene is built or a field is read.
TEST_F(SceneLoaderTest, DeepNestingIsRefusedAsASyntaxErrorAndLeavesTheGameAsItWas) {
    auto repeat = [](std::string_view part, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += part;
        return out;
    };
    const std::string deepArray = repeat("[", 6000) + repeat("]", 6000);
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"nested arrays in the settings",
         R"({"name": "Case", "settings": {"deep": )" + deepArray + R"(}, "objects": []})",
         "JSON syntax error at line 1, column 165: nesting deeper than 128 levels"},
        {"nested arrays in a field",
         R"({"name": "Case", "objects": [{"name": "A", "components": [{"type": "SceneSample", "fields":
            {"numbers": )" +
             deepArray + "}}]}]}",
         "JSON syntax error at line 2, column 147: nesting deeper than 128 levels"},
        {"children nested deep",
         R"({"name": "Case", "objects": [)" + repeat(R"({"name": "A", "children": [)", 10000) +
             repeat("]}", 10000) + "]}",
         "nesting deeper than 128 levels"},
    };
    Load("Instances");
    world.Step();
    world.TakeLog();
    const Snapshot before = Snapshot::Take(world.runtime());
    const std::string file =
        (std::filesystem::temp_directory_path() / "hh_scene_nesting" / "Case.json").string();
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(file) << c.text;
        std::string error;
        EXPECT_FALSE(scenes().LoadFileNow(file, error));
        EXPECT_NE(error.find("Case.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The first case carries settings of its own, so this also checks that they did not
        // replace those of Instances.
        EXPECT_EQ(Snapshot::Take(world.runtime()), before);
    }
    // Removes the directory made for this test, not only the file in it.
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}

}  // namespace
}  // namespace hh
