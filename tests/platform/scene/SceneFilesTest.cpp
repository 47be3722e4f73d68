// Loading, saving and round trips of scene and template files.

#include <limits>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/ProjectFile.h"
#include "platform/scene/SceneFiles.h"
#include "tests/platform/core/FileSizeLimit.h"
#include "tests/platform/scene/TempContent.h"
#include "tests/platform/scene/TestComponents.h"

using namespace wp;
using namespace wptest;

namespace {

// A relative path, so finding the data depends on the folder the tests are started from.
constexpr const char* kData = "tests/platform/scene/data";

// Puts component types and project layers in place before any scene is read, as the files refer to
// both by name. The layers go into a shared table, which is why they are reset after each test.
class SceneFiles : public ::testing::Test {
protected:
    // The data's project names the game's layers the files use.
    void SetUp() override {
        RegisterTestTypes();
        ProjectSettings project;
        std::vector<std::string> errors;
        // A fatal failure in SetUp skips the test body, so no test runs with the game's layer
        // names undefined.
        ASSERT_TRUE(ReadProjectFile(kData, project, errors));
        DefineProjectLayers(project);
    }
    void TearDown() override { Layers::Reset(); }
};

// Null stands for a missing object as well as for a missing component, so tests that read through
// the result first have to know that it is there.
template <class T>
T* At(const Scene& scene, std::string_view path) {
    SceneObject* o = scene.FindPath(path);
    return o ? o->GetComponent<T>() : nullptr;
}

// A quaternion and its negative are the same rotation, hence the absolute value. For unit
// quaternions a dot product above 0.99999 means the two turns differ by less than about half a
// degree (2 * acos(0.99999) is roughly 0.009 radians).
bool Near(quat a, quat b) { return std::abs(glm::dot(a, b)) > 0.99999f; }

TEST_F(SceneFiles, LoadsEveryFieldType) {
    TempContent content({}, kData);
    Scene scene;
    std::string error;
    ASSERT_TRUE(LoadSceneFile(scene, "scenes/sample.json", error)) << error;
    EXPECT_EQ(scene.ActiveSceneIndex(), 1);

    auto* e = At<Everything>(scene, "/GameController");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->flag);
    EXPECT_EQ(e->count, -7);
    EXPECT_FLOAT_EQ(e->speed, 0.25f);
    EXPECT_EQ(e->label, "hello");
    EXPECT_EQ(e->v2, vec2(1, 2));
    EXPECT_EQ(e->v3, vec3(4, 5, 6));
    EXPECT_EQ(e->v4, vec4(1, 2, 3, 4));
    EXPECT_TRUE(Near(e->turn, Euler(0, 90, 0)));
    EXPECT_FLOAT_EQ(e->tint.r, 1);
    EXPECT_FLOAT_EQ(e->tint.g, 0);
    // The expected alpha is the byte 128 scaled to 0-1, about 0.502, so a small tolerance is left
    // for rounding.
    EXPECT_NEAR(e->tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(e->mood, Mood::Angry);
    EXPECT_EQ(e->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(e->words, (std::array<std::string, 3>{"x", "y", "z"}));
    ASSERT_EQ(e->loot.size(), 2u);
    EXPECT_EQ(e->loot[0].item, "Heart");
    EXPECT_EQ(e->loot[0].count, 2);
    EXPECT_EQ(e->loot[1].count, 1);  // left out: the record's default
    EXPECT_EQ(e->loot[1].spot, vec3(1, 0, 1));
    EXPECT_EQ(e->main.item, "Skull");
    // HUD is inactive, as checked further down, yet the reference resolves: looking up a path does
    // not skip inactive objects.
    EXPECT_EQ(e->other, scene.FindPath("/Canvas/HUD"));
    ASSERT_NE(e->target, nullptr);
    EXPECT_EQ(e->target->hits, 4);
    ASSERT_TRUE(e->clip);
    EXPECT_EQ(e->clip->text, "bite");
    EXPECT_EQ(e->grid, (std::vector<std::vector<float>>{{1, 2}, {3}}));
    // The null entry keeps its place, so the entries after it do not move up. The last one points
    // back at the object that holds the list.
    EXPECT_EQ(e->list, (std::vector<SceneObject*>{scene.FindPath("/Canvas"), nullptr, scene.FindPath("/GameController")}));
    EXPECT_EQ(e->collisionLayers, Layers::Bit(Layers::kGround) | Layers::Bit(7) | Layers::Bit(30))
        << "names, and a number for a layer without one";
    EXPECT_EQ(e->seen, Layers::Bit(Layers::kDefault));
    // The template reference is the stored template, never active.
    ASSERT_NE(e->prefab, nullptr);
    EXPECT_TRUE(e->prefab->IsTemplate());
    EXPECT_EQ(e->prefab->Name(), "Rabbit");
    // The stored template keeps its own speed of 3, while the instance in the same scene overrides
    // it with 9.
    EXPECT_EQ(e->prefab->GetComponent<Everything>()->speed, 3);

    SceneObject* canvas = scene.FindPath("/Canvas");
    EXPECT_EQ(canvas->Layer(), Layers::kUI);
    EXPECT_EQ(canvas->transform.LocalPosition(), vec3(1, 2, 3));
    EXPECT_EQ(canvas->transform.LocalScale(), vec3(2));
    EXPECT_TRUE(Near(canvas->transform.LocalRotation(), Euler(0, 90, 0)));
    EXPECT_FALSE(scene.FindPath("/Canvas/HUD")->ActiveSelf());
    EXPECT_EQ(scene.FindPath("/GameController")->Tag(), "GameController");
}

TEST_F(SceneFiles, TemplateInstanceTakesOverrides) {
    TempContent content({}, kData);
    Scene scene;
    std::string error;
    ASSERT_TRUE(LoadSceneFile(scene, "scenes/sample.json", error)) << error;

    SceneObject* rabbit = scene.FindPath("/Rabbit (1)");
    ASSERT_NE(rabbit, nullptr);
    EXPECT_FALSE(rabbit->IsTemplate());
    EXPECT_EQ(rabbit->Tag(), "Creature");  // from the template
    EXPECT_EQ(rabbit->transform.LocalPosition(), vec3(10, 0, 5));
    auto* e = rabbit->GetComponent<Everything>();
    EXPECT_EQ(e->speed, 9);                // overridden
    EXPECT_EQ(e->mood, Mood::Scared);      // from the template
    // The reference leads out of the instance to an object of the scene, unlike target below,
    // which stays inside the copy.
    EXPECT_EQ(e->other, scene.FindPath("/Canvas"));
    // The template's own reference leads into the copy, not into the stored template.
    EXPECT_EQ(e->target, At<Target>(scene, "/Rabbit (1)/Model"));
    EXPECT_EQ(e->target->hits, 12);
    EXPECT_EQ(scene.FindPath("/Rabbit (1)/Model")->transform.LocalPosition(), vec3(0, 0.5f, 0));
    // Added component and child come after the template's.
    auto targets = rabbit->GetComponents<Target>();
    // The template's own Target sits on the Model child with 12 hits, so the instance's root has
    // only the added one, with 1 hit.
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0]->hits, 1);
    EXPECT_FALSE(targets[0]->Enabled());
    auto children = rabbit->Children();
    // Model from the template is the first child, and the added Hat follows it.
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[1]->Name(), "Hat");
}

// Loads, saves, loads the saved text into a second scene and saves again. Equal texts show that
// the format is stable, but a value dropped by both saves would go unnoticed there, so objects and
// fields are also compared between the two scenes.
TEST_F(SceneFiles, RoundTripKeepsObjectsAndValues) {
    TempContent content({}, kData);
    Scene first;
    std::string error;
    ASSERT_TRUE(LoadSceneFile(first, "scenes/sample.json", error)) << error;
    // The ends of float range survive the trip through decimal text.
    At<Everything>(first, "/GameController")->v2 = {std::numeric_limits<float>::max(),
                                                    std::numeric_limits<float>::denorm_min()};
    // The second argument is the build index written at the top of the file; the scene does not
    // supply it here.
    std::string saved = SaveSceneText(first, 1);
    ASSERT_TRUE(WriteContentFile("scenes/saved.json", saved, error)) << error;

    Scene second;
    ASSERT_TRUE(LoadSceneFile(second, "scenes/saved.json", error)) << error << "\n" << saved;
    // Same text again: nothing lost, nothing reordered.
    EXPECT_EQ(SaveSceneText(second, 1), saved);

    auto a = first.AllObjects(), b = second.AllObjects();
    // The loop pairs objects by position, so equal counts have to be certain before b is indexed.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i]->Name());
        EXPECT_EQ(a[i]->Name(), b[i]->Name());
        EXPECT_EQ(a[i]->Tag(), b[i]->Tag());
        EXPECT_EQ(a[i]->Layer(), b[i]->Layer());
        EXPECT_EQ(a[i]->ActiveSelf(), b[i]->ActiveSelf());
        EXPECT_EQ(a[i]->transform.LocalPosition(), b[i]->transform.LocalPosition());
        // Object rotations are compared within a tolerance, while the component's turn below must
        // come back exactly.
        EXPECT_TRUE(Near(a[i]->transform.LocalRotation(), b[i]->transform.LocalRotation()));
        EXPECT_EQ(a[i]->Components().size(), b[i]->Components().size());
    }
    auto* e1 = At<Everything>(first, "/GameController");
    auto* e2 = At<Everything>(second, "/GameController");
    EXPECT_EQ(e2->v2, e1->v2);
    EXPECT_EQ(e2->tint, e1->tint);
    EXPECT_EQ(e2->turn, e1->turn);
    EXPECT_EQ(e2->speed, e1->speed);
    EXPECT_EQ(e2->loot[1].spot, e1->loot[1].spot);
    // Looked up in the second scene, because a reference has to lead to that scene's own object
    // and not to its twin in the first.
    EXPECT_EQ(e2->target, At<Target>(second, "/Canvas/HUD/LevelText"));
    EXPECT_EQ(e2->clip->text, "bite");
    EXPECT_EQ(e2->prefab->Name(), "Rabbit");
    // The instance is still written as one.
    EXPECT_NE(saved.find("\"template\": \"templates/rabbit\""), std::string::npos);
    EXPECT_EQ(At<Everything>(second, "/Rabbit (1)")->speed, 9);
}

TEST_F(SceneFiles, SavingWritesOnlyWhatDiffersFromDefaults) {
    TempContent content;
    Scene scene;
    SceneObject* o = scene.CreateObject("Plain");
    auto* e = o->AddComponent<Everything>();
    e->speed = 2.5f;
    // Only one member of the record changes, so the saved "main" has count alone and leaves out
    // item.
    e->main.count = 4;
    o->AddComponent<Target>();
    SceneObject* child = scene.CreateObject("Child", o);
    child->transform.SetLocalPosition({0, 1, 0});

    // The exact text fixes member order, indentation and the final newline. Target holds nothing
    // but defaults and is still written with its $type, or loading would lose the component. The
    // child's position is written with three numbers although only y differs, while unchanged tag,
    // layer, rotation and scale are left out.
    EXPECT_EQ(SaveSceneText(scene, 0), R"({
  "buildIndex": 0,
  "objects": [
    {
      "name": "Plain",
      "components": [
        {
          "$type": "Everything",
          "speed": 2.5,
          "main": {
            "count": 4
          }
        },
        {
          "$type": "Target"
        }
      ],
      "children": [
        {
          "name": "Child",
          "position": [
            0.0,
            1.0,
            0.0
          ]
        }
      ]
    }
  ]
}
)");
}

TEST_F(SceneFiles, RunTimeCopiesOfATemplateAreSavedAsInstances) {
    TempContent content({}, kData);
    Scene scene;
    std::string error;
    ASSERT_TRUE(LoadSceneFile(scene, "scenes/sample.json", error)) << error;
    // The reference gives the stored template itself, so this copy is made the way game code would
    // make one at run time.
    SceneObject* prefab = At<Everything>(scene, "/GameController")->prefab;
    SceneObject* copy = scene.Instantiate(*prefab);
    copy->SetName("Spawned");
    copy->GetComponent<Everything>()->label = "new";

    std::string saved = SaveSceneText(scene, 1);
    size_t at = saved.find("\"name\": \"Spawned\"");
    ASSERT_NE(at, std::string::npos) << saved;
    // Starts at the copy's name, so that the rabbit instance written earlier in the file cannot
    // satisfy the searches.
    std::string tail = saved.substr(at);
    // The copy is written as a reference to its template followed by its own label, not as a full
    // list of components.
    EXPECT_LT(tail.find("\"template\": \"templates/rabbit\""), tail.find("\"label\": \"new\""));
    // Its references into itself are not written: they match the template's.
    EXPECT_EQ(tail.find("/Spawned/Model"), std::string::npos) << tail;
}

TEST_F(SceneFiles, ReferencesResolveInAnyOrderBeforeTheLifecycle) {
    // First points at an object that stands later in the file and one level down, so its reference
    // cannot be resolved while objects are made one by one. Middle names only an object, and the
    // component is then found by the field's type.
    TempContent content(Files{{"scenes/order.json", R"({"buildIndex": 2, "objects": [
        {"name": "First", "components": [{"$type": "Probe", "target": "/Last/Deep:Target"}]},
        {"name": "Middle", "components": [{"$type": "Target", "hits": 5}, {"$type": "Probe", "target": "/Middle"}]},
        {"name": "Last", "children": [{"name": "Deep", "components": [{"$type": "Target", "hits": 8}]}]}
    ]})"}});
    // The journal is static and outlives a scene, so entries from earlier loads have to go first.
    Probe::Journal().clear();
    Scene scene;
    std::string error;
    ASSERT_TRUE(LoadSceneFile(scene, "scenes/order.json", error)) << error;
    // The entries hold the hits of the targets, 8 and 5, so both references were already set when
    // the probes wrote them.
    EXPECT_EQ(Probe::Journal(), (std::vector<std::string>{"First target=8", "Middle target=5"}));
}

TEST_F(SceneFiles, SiblingsThatShareANameAreReferencedApart) {
    // Spawned creatures of one kind share a name under one holder.
    TempContent content(Files{{"scenes/herd.json", R"({"buildIndex": 2, "objects": [
        {"name": "Herd", "children": [
            {"name": "Deer", "components": [{"$type": "Target", "hits": 1}]},
            {"name": "Deer", "components": [{"$type": "Target", "hits": 2}]},
            {"name": "Deer#1", "components": [{"$type": "Target", "hits": 9}]},
            {"name": "Deer", "components": [{"$type": "Target", "hits": 3}]}]},
        {"name": "List", "components": [
            {"$type": "Probe", "target": "/Herd/Deer#2:Target"},
            {"$type": "Probe", "target": "/Herd/Deer#1:Target"},
            {"$type": "Probe", "target": "/Herd/Deer:Target"}]}
    ]})"}});
    Scene scene;
    std::string error;
    ASSERT_TRUE(LoadSceneFile(scene, "scenes/herd.json", error)) << error;
    // Reads the targets in the order of the probes, with -1 for a reference that is not set. The
    // cast holds because List has nothing but Probe components.
    auto hits = [](const Scene& s) {
        std::vector<int> out;
        for (auto& c : s.FindPath("/List")->Components()) {
            Target* t = static_cast<Probe*>(c.get())->target;
            out.push_back(t ? t->hits : -1);
        }
        return out;
    };
    // A child really called "Deer#1" wins over the second "Deer".
    EXPECT_EQ(hits(scene), (std::vector<int>{3, 9, 1}));
    // Pointed at each deer in turn, the saved paths find the same ones again.
    std::vector<SceneObject*> herd = scene.FindPath("/Herd")->Children();
    auto& probes = scene.FindPath("/List")->Components();
    // Children are indexed by position whatever their names: 0 is the first Deer (1 hit), 3 the
    // last (3 hits) and 2 the one named "Deer#1" (9 hits).
    static_cast<Probe*>(probes[0].get())->target = herd[0]->GetComponent<Target>();
    static_cast<Probe*>(probes[1].get())->target = herd[3]->GetComponent<Target>();
    static_cast<Probe*>(probes[2].get())->target = herd[2]->GetComponent<Target>();
    std::string saved = SaveSceneText(scene, 2);
    // herd[3] is the fourth child but only the third called plain Deer, so its number is 2; the
    // child named "Deer#1" is not counted.
    EXPECT_NE(saved.find("\"/Herd/Deer#2:Target\""), std::string::npos) << saved;
    ASSERT_TRUE(WriteContentFile("scenes/again.json", saved, error)) << error;
    Scene again;
    ASSERT_TRUE(LoadSceneFile(again, "scenes/again.json", error)) << error;
    EXPECT_EQ(hits(again), (std::vector<int>{1, 3, 9}));
}

TEST_F(SceneFiles, TemplateFileMakesAStoredTemplate) {
    TempContent content({}, kData);
    Scene scene;
    std::string error;
    SceneObject* t = LoadTemplateFile(scene, "templates/rabbit", error);
    ASSERT_NE(t, nullptr) << error;
    EXPECT_TRUE(t->IsTemplate());
    // Creature is a layer of the project and not the engine's, so this relies on the layers
    // defined in SetUp.
    EXPECT_EQ(t->Layer(), Layers::Index("Creature"));
    EXPECT_EQ(t->GetComponent<Everything>()->target, t->FindChild("Model")->GetComponent<Target>());
    SceneObject* copy = scene.Instantiate(*t);
    EXPECT_TRUE(copy->ActiveInHierarchy());
    // The copy's reference must lead to its own Model. Had it kept the template's pointer, changes
    // made through one copy would show up in the others.
    EXPECT_EQ(copy->GetComponent<Everything>()->target, copy->FindChild("Model")->GetComponent<Target>());

    // Written back, the template reads the same.
    std::string text = SaveTemplateText(*t);
    // Written under a new name, so the second load has to read this text and cannot be given the
    // template loaded above.
    ASSERT_TRUE(WriteContentFile("templates/again.json", text, error)) << error;
    SceneObject* again = LoadTemplateFile(scene, "templates/again", error);
    ASSERT_NE(again, nullptr) << error << "\n" << text;
    EXPECT_EQ(SaveTemplateText(*again), text);
    EXPECT_EQ(again->GetComponent<Everything>()->mood, Mood::Scared);
}

TEST_F(SceneFiles, OverridesChangeOnlyWhatTheyName) {
    // The override for "main" names count alone, so that record is merged member by member. Arrays
    // are replaced as a whole: the two entries of "list" give way to null and /Other, and the
    // empty "numbers" removes 1, 2 and 3.
    TempContent content(Files{
        {"templates/box.json", R"({"name": "Box", "components": [{"$type": "Everything", "count": 5,
            "main": {"item": "Key", "count": 2}, "list": ["/Box/Lid", "/Box"], "numbers": [1, 2, 3]}],
            "children": [{"name": "Lid"}]})"},
        {"scenes/s.json", R"({"buildIndex": 1, "objects": [{"name": "Other"},
            {"template": "templates/box", "overrides": [{"$type": "Everything", "main": {"count": 9},
             "list": [null, "/Other"], "numbers": []}]}]})"}});
    Scene scene;
    std::string error;
    ASSERT_TRUE(LoadSceneFile(scene, "scenes/s.json", error)) << error;
    // The scene entry gives no name of its own, so the instance is found under the template's
    // name, Box.
    auto* e = At<Everything>(scene, "/Box");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->count, 5) << "from the template";
    EXPECT_EQ(e->main.item, "Key") << "a record member the override leaves out";
    EXPECT_EQ(e->main.count, 9);
    EXPECT_EQ(e->list, (std::vector<SceneObject*>{nullptr, scene.FindPath("/Other")}));
    EXPECT_TRUE(e->numbers.empty());
}

TEST_F(SceneFiles, EachComponentIsMadeOnce) {
    std::string objects;
    for (int i = 0; i < 50; ++i)
        objects += std::string(i ? "," : "") + R"({"name": "O", "components": [{"$type": "Counted", "value": 1}]})";
    TempContent content(Files{{"scenes/s.json", R"({"buildIndex": 1, "objects": [)" + objects + "]}"}});
    // A static count across the process, set to zero so that only components made by this load are
    // counted.
    Counted::Made() = 0;
    Scene scene;
    std::string error;
    ASSERT_TRUE(LoadSceneFile(scene, "scenes/s.json", error)) << error;
    EXPECT_EQ(scene.FindPath("/O")->GetComponent<Counted>()->value, 1);
    // Checking reads the fields into a plan, through one component of the type, not one per object.
    EXPECT_LE(Counted::Made(), 51);
}

TEST_F(SceneFiles, SavingOnAFullDiskKeepsTheOldFile) {
    TempContent content({}, kData);
    Scene scene;
    std::string error;
    ASSERT_TRUE(LoadSceneFile(scene, "scenes/sample.json", error)) << error;
    std::string saved = SaveSceneText(scene, 1);
    ASSERT_TRUE(WriteContentFile("scenes/saved.json", saved, error)) << error;
    // Makes the next text differ from the saved one, so a file that had been replaced would be
    // noticed in the last comparison.
    scene.CreateObject("One more");
    {
        // Stands in for a full disk by capping file size at 256 bytes, less than the scene's text
        // needs. The inner block keeps the cap to this one write.
        wptest::FileSizeLimit full(256);
        EXPECT_FALSE(WriteContentFile("scenes/saved.json", SaveSceneText(scene, 1), error));
    }
    // The ending is the system's own text for a write beyond the size limit, passed on after the
    // file's full path.
    EXPECT_EQ(error, content.Root() + "/scenes/saved.json: cannot write the file: File too large");
    Scene again;
    ASSERT_TRUE(LoadSceneFile(again, "scenes/saved.json", error)) << error;
    // Saving what was loaded gives the earlier text, so the failed write neither cut the old file
    // short nor left part of the new one in it.
    EXPECT_EQ(SaveSceneText(again, 1), saved);
    // The name holds a real line break. The path is refused, and the message shows the break as a
    // backslash and an n, which keeps the error on one line.
    EXPECT_FALSE(WriteContentFile("scenes/a\nb.json", saved, error));
    EXPECT_EQ(error, "scenes/a\\nb.json: the path has a control character in it");
}

}  // namespace
