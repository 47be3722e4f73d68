// Particle presets, fonts and animal models named by path in scene and
// template files, like pictures and clips: loaded with the file, checked
// with it, and shared by every component that names them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/anim/ParticleEffect.h"
#include "platform/anim/RegisterAnim.h"
#include "platform/core/Assets.h"
#include "platform/scene/ContentCheck.h"
#include "platform/scene/RegisterScene.h"
#include "platform/scene/SceneFiles.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/RegisterUI.h"
#include "platform/ui/Text.h"
#include "platform/view/AnimalRenderer.h"
#include "platform/view/RegisterView.h"
#include "tests/platform/scene/TempContent.h"

using namespace wp;
using namespace wptest;

namespace {

// Each test writes a small content folder to disk through Content and TempContent, then drives the
// real loaders against it. The first loads a scene and a template, reads the resulting components
// and saves the scene again; the second hands a preset to a component from code. The last runs the
// content checker over one faulty scene at a time and compares the first line of its report. The
// folder has to exist before anything is loaded, so every test creates its TempContent first.
const char* const kBold = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf";

// Reads the whole file through the stream buffer. A file that can't be opened gives an empty
// string and no error, and a relative path is resolved against the working directory the tests run
// in.
std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class AssetReferences : public ::testing::Test {
protected:
    // gtest calls this before each test, so in one process the register functions run several
    // times and must tolerate that.
    void SetUp() override {
        RegisterAnimComponents();
        RegisterUIComponents();
        RegisterViewComponents();
        RegisterSceneComponents();
    }
    // A content folder with one asset of each kind and a scene naming them.
    Files Content(const std::string& components) {
        // The components text is pasted unchanged between the brackets of the scene's array, so it
        // must be one or more JSON objects separated by commas.
        return Files{
            {"effects/levelup.json", R"({"burst": 30, "rate": 0, "startColor": "#FFFF00FF", "loop": true})"},
            {"fonts/title.json", std::string(R"({"faces": [{"file": ")") + kBold + R"("}]})"},
            {"models/wolf.json", FileText("content/models/wolf.json")},
            {"templates/sparkle.json",
             R"({"name": "Sparkle", "components": [{"$type": "ParticleEffect", "preset": "effects/levelup.json"}]})"},
            {"scenes/a.json", R"({"buildIndex": 0, "objects": [{"name": "A", "components": [)" + components + "]}]}"}};
    }
};

TEST_F(AssetReferences, SceneFilesNameThemByPath) {
    // The scene sets burst 2 and seed 9 beside a preset with burst 30 and no seed, so the checks
    // below can tell which side supplied each value.
    TempContent content(Content(R"({"$type": "ParticleEffect", "preset": "effects/levelup.json", "burst": 2, "seed": 9},
                                   {"$type": "Text", "text": "Level up", "font": "fonts/title.json"},
                                   {"$type": "AnimalRenderer", "model": "models/wolf.json"})"));
    Scene scene;
    std::string error;
    // ASSERT rather than EXPECT, because the lines below dereference what the load creates.
    ASSERT_TRUE(LoadSceneFile(scene, "scenes/a.json", error)) << error;
    SceneObject* a = scene.Find("A");

    auto* fx = a->GetComponent<ParticleEffect>();
    EXPECT_EQ(fx->burst, 30) << "the preset's values replace the scene's";
    EXPECT_EQ(fx->rate, 0);
    EXPECT_TRUE(fx->loop);
    EXPECT_EQ(fx->startColor, (Color{1, 1, 0, 1}));
    EXPECT_EQ(fx->maxParticles, 200) << "what the preset leaves out is the default";
    EXPECT_EQ(fx->seed, 9) << "the seed stays the effect's own";
    fx->Play();
    // With rate 0 the burst alone accounts for the 30 particles, well under the maximum of 200.
    EXPECT_EQ(fx->Particles().size(), 30u);

    auto* text = a->GetComponent<Text>();
    ASSERT_TRUE(text->font);
    const TextLayout& layout = text->Layout(0);
    // Stops the test before glyphs[0] is read from an empty layout.
    ASSERT_FALSE(layout.glyphs.empty());
    EXPECT_NE(FontLibrary::Instance().FaceName(layout.glyphs[0].face).find("NotoSans-Bold"), std::string::npos)
        << "shaped with the named font";

    auto* animal = a->GetComponent<AnimalRenderer>();
    ASSERT_NE(animal->Description(), nullptr);
    EXPECT_EQ(animal->Description()->name, "Wolf");

    // A template copy names the same preset and takes its values too.
    SceneObject* sparkle = LoadTemplateFile(scene, "templates/sparkle", error);
    ASSERT_NE(sparkle, nullptr) << error;
    auto* copy = scene.Instantiate(*sparkle)->GetComponent<ParticleEffect>();
    EXPECT_EQ(copy->burst, 30);
    // Compares the two pointers, so a second preset with equal values would fail here.
    EXPECT_EQ(copy->preset.Get(), fx->preset.Get()) << "one preset, shared";

    // Saved back, every reference is its path again.
    std::string saved = SaveSceneText(scene, 0);
    // The search is for exact text, with one space after the colon, so it also depends on how the
    // writer formats JSON.
    for (const char* path : {"\"preset\": \"effects/levelup.json\"", "\"font\": \"fonts/title.json\"",
                             "\"model\": \"models/wolf.json\""})
        EXPECT_NE(saved.find(path), std::string::npos) << path << "\n" << saved;
}

TEST_F(AssetReferences, CodeTakesAPresetLater) {
    TempContent content(Content("{\"$type\": \"ParticleEffect\"}"));
    Scene scene;
    auto* fx = scene.CreateObject("fx")->AddComponent<ParticleEffect>();
    std::string error;
    fx->UsePreset(Assets::Get<ParticleSettings>("effects/levelup.json", error));
    EXPECT_EQ(fx->burst, 30) << error;
    // 5 differs from the preset's rate of 0, so applying that preset again would show.
    fx->rate = 5;
    fx->UsePreset({});
    EXPECT_EQ(fx->rate, 5) << "an empty preset changes nothing";
}

struct BadReference {
    const char* what;
    // Files added to the ones Content supplies; the cases use names that Content doesn't.
    Files extra;
    std::string component;
    std::string message;  // after "<root>/scenes/a.json: /objects/0/components/0/"; "<root>" stands for the folder
};

TEST_F(AssetReferences, EachProblemNamesTheSceneFieldAndTheAssetFile) {
    // Each message runs from the field in the scene to the asset's path and then the place inside
    // it. For the font holding only "{", the input ends after one character, which gives column 2.
    const BadReference cases[] = {
        {"missing preset", {}, R"({"$type": "ParticleEffect", "preset": "effects/none.json"})",
         "preset: <root>/effects/none.json: no such file"},
        {"bad value in a preset", {{"effects/bad.json", R"({"rate": "fast"})"}},
         R"({"$type": "ParticleEffect", "preset": "effects/bad.json"})",
         "preset: <root>/effects/bad.json: /rate: expected a number, got \"fast\""},
        {"unknown field in a preset", {{"effects/bad.json", R"({"rat": 5})"}},
         R"({"$type": "ParticleEffect", "preset": "effects/bad.json"})",
         "preset: <root>/effects/bad.json: /rat: unknown field of the file"},
        {"preset not an object", {{"effects/bad.json", "[1]"}},
         R"({"$type": "ParticleEffect", "preset": "effects/bad.json"})",
         "preset: <root>/effects/bad.json: expected an object of fields, got an array of 1"},
        {"font face of the wrong kind", {{"fonts/bad.json", R"({"faces": [{"file": 3}]})"}},
         R"({"$type": "Text", "font": "fonts/bad.json"})",
         "font: <root>/fonts/bad.json: /faces/0/file: expected a string, got 3"},
        {"font not JSON", {{"fonts/bad.json", "{"}}, R"({"$type": "Text", "font": "fonts/bad.json"})",
         "font: <root>/fonts/bad.json: parse error at line 1, column 2: syntax error while parsing object key - "
         "unexpected end of input; expected string literal"},
        {"missing model", {}, R"({"$type": "AnimalRenderer", "model": "models/none.json"})",
         "model: <root>/models/none.json: no such file"},
        {"model outside the content", {}, R"({"$type": "AnimalRenderer", "model": "../wolf.json"})",
         "model: asset path '../wolf.json' must be relative to the content folder and stay inside it"},
    };
    // Every case gets its own folder, since several reuse a name with different text:
    // effects/bad.json has three versions.
    for (const BadReference& c : cases) {
        Files files = Content(c.component);
        files.insert(c.extra.begin(), c.extra.end());
        TempContent content(files);
        std::ostringstream report;
        EXPECT_EQ(CheckContent(content.Root(), report), 1) << c.what << "\n" << report.str();
        std::string message = c.message;
        // The folder's path is known only at run time, so it is filled in here; 6 is the length of
        // "<root>". The case with the path outside the content has no marker and keeps its message
        // as written.
        if (size_t at = message.find("<root>"); at != std::string::npos) message.replace(at, 6, content.Root());
        // Only the first line of the report is compared. Without a newline, find returns npos and
        // substr takes the whole text.
        EXPECT_EQ(report.str().substr(0, report.str().find('\n')),
                  content.Root() + "/scenes/a.json: /objects/0/components/0/" + message)
            << c.what;
    }
}

}  // namespace
