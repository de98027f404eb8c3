// Every kind of fault in authored content, one small fixture each: the fault is reported once, as an
// error line naming the file and the JSON path, and the rest of the asset still loads.
#include <gtest/gtest.h>

#include "TestTypes.h"
#include "platform/scene/Scene.h"

using namespace engine;
using namespace assettest;

namespace {

// Selects the loader a row goes through and the checks made on the result.
enum class Kind { Template, Config };

// One faulty file, named relative to the store's root, and the outcome expected of it. The line is
// compared in full, so a change to the wording of a message has to be made here too.
struct BadAsset {
    const char* File;
    Kind Of;
    /// False when nothing of the file can be used: the load fails with the line as its error.
    bool Loads;
    /// "{root}" stands for the store's root folder.
    const char* Line;
};

// Paths index arrays from 0 and quote the object paths under "set", as in set["Arm"]. A fault
// inside an object leaves the file usable; malformed text, a top that is not an object, an absent
// file or a configuration without a known type leaves nothing to build. ArrayTop.json is listed
// twice because both loaders must refuse it.
const BadAsset k_BadAssets[] = {
    {"bad/WrongType.json", Kind::Template, true,
     "bad/WrongType.json: components[0].Speed: expected a number, found \"fast\""},
    {"bad/UnknownField.json", Kind::Template, true, "bad/UnknownField.json: components[0].Sped: unknown field"},
    {"bad/UnknownNodeKey.json", Kind::Template, true, "bad/UnknownNodeKey.json: colour: unknown field"},
    {"bad/UnknownComponent.json", Kind::Template, true,
     "bad/UnknownComponent.json: children[0].components[0].type: unknown component type 'NoSuchThing'"},
    {"bad/ComponentWithoutType.json", Kind::Template, true,
     "bad/ComponentWithoutType.json: components[1].type: expected a component type name, found nothing"},
    {"bad/UnknownTransform.json", Kind::Template, true,
     "bad/UnknownTransform.json: transform.$type: unknown transform type 'NoSuchTransform'"},
    {"bad/TransformAndRect.json", Kind::Template, true, "bad/TransformAndRect.json: rect: give either transform or rect"},
    {"bad/InstanceTransformType.json", Kind::Template, true,
     "bad/InstanceTransformType.json: children[1].transform.$type: an instance keeps the transform type of its template"},
    {"bad/MissingTemplate.json", Kind::Template, true,
     "bad/MissingTemplate.json: children[1].template: no template at 'bad/Absent.json'"},
    {"bad/MissingTemplateField.json", Kind::Template, true,
     "bad/MissingTemplateField.json: components[0].Spawn: no template at 'bad/Absent.json'"},
    {"bad/PathNotFound.json", Kind::Template, true,
     "bad/PathNotFound.json: components[0].Target: no object at 'Kept/Nothing'"},
    {"bad/LacksComponent.json", Kind::Template, true,
     "bad/LacksComponent.json: components[0].Peer: 'Kept' has no AssetTestRecorder"},
    {"bad/WrongLength.json", Kind::Template, true,
     "bad/WrongLength.json: transform.position: expected an array of 3 numbers, found [1,2]"},
    {"bad/CycleA.json", Kind::Template, true,
     "bad/CycleA.json: template cycle: bad/CycleA.json -> bad/CycleB.json -> bad/CycleA.json"},
    {"bad/NegativeLayer.json", Kind::Template, true,
     "bad/NegativeLayer.json: layer: expected a layer number 0..31 or a layer name, found -1"},
    {"bad/LayerTooHigh.json", Kind::Template, true,
     "bad/LayerTooHigh.json: children[0].layer: expected a layer number 0..31 or a layer name, found 32"},
    {"bad/ChildNotObject.json", Kind::Template, true,
     "bad/ChildNotObject.json: children[1]: expected an object, found 7"},
    {"bad/SetUnknownObject.json", Kind::Template, true,
     "bad/SetUnknownObject.json: children[0].set[\"Leg\"]: no object at 'Leg' in the instanced template"},
    {"bad/SetUnknownType.json", Kind::Template, true,
     "bad/SetUnknownType.json: children[0].set[\".\"].NoSuchThing: unknown component type 'NoSuchThing' (an object "
     "sets active, transform and the fields of its components)"},
    {"bad/SetLacksComponent.json", Kind::Template, true,
     "bad/SetLacksComponent.json: children[0].set[\"Arm\"]: 'Arm' has no AssetTestMover"},
    {"bad/SetWrongField.json", Kind::Template, true,
     "bad/SetWrongField.json: children[0].set[\"\"].AssetTestMover.Speed: expected a number, found \"fast\""},
    {"bad/SetOnPlainNode.json", Kind::Template, true,
     "bad/SetOnPlainNode.json: children[0].set: only an instance of a template (\"template\") can set the fields of "
     "its objects"},
    {"bad/Malformed.json", Kind::Template, false,
     "bad/Malformed.json: malformed JSON: parse error at line 4, column 1: syntax error while parsing value - "
     "unexpected '}'; expected '[', '{', or a literal"},
    {"bad/ArrayTop.json", Kind::Template, false, "bad/ArrayTop.json: expected a JSON object at the top, found array"},
    {"bad/Absent.json", Kind::Template, false, "bad/Absent.json: no such asset file under {root}"},
    {"bad/config/UnknownType.json", Kind::Config, false,
     "bad/config/UnknownType.json: $type: unknown configuration asset type 'NoSuchConfig'"},
    {"bad/config/NoType.json", Kind::Config, false,
     "bad/config/NoType.json: $type: expected the name of a configuration asset type, found nothing"},
    {"bad/config/WrongField.json", Kind::Config, true,
     "bad/config/WrongField.json: Input.Sensitivity: expected a number, found \"high\""},
    {"bad/config/UnknownField.json", Kind::Config, true, "bad/config/UnknownField.json: Colour: unknown field"},
    {"bad/ArrayTop.json", Kind::Config, false, "bad/ArrayTop.json: expected a JSON object at the top, found array"},
};

std::string expectedLine(const BadAsset& bad, const AssetStore& store) {
    std::string line = bad.Line;
    // The root is known only at run time, so the table carries a placeholder. Its first
    // occurrence, 6 characters long, is replaced; a line without one is returned as it stands.
    if (const std::size_t at = line.find("{root}"); at != std::string::npos) line.replace(at, 6, store.Root().string());
    return line;
}

// Each row gets a fresh log, store and scene, so no cached asset or earlier error can affect its
// counts.
class BadAssetTest : public ::testing::TestWithParam<BadAsset> {
protected:
    // Declared ahead of the store and the scene, so it is in place before either is built.
    QuietLog log;
    AssetStore store{FixtureRoot()};
    Scene scene;

    /// What survives the fault: the top's mover keeps its label and the child "Kept" is there.
    void expectTheRestOfTheTemplate(const Template& t) {
        GameObject& top = Instantiate(scene, t);
        // ASSERT_NE returns from this helper alone, not from the test that calls it; it is here to
        // keep the label check from following a null pointer.
        auto* mover = top.GetComponent<AssetTestMover>();
        ASSERT_NE(mover, nullptr);
        EXPECT_EQ(mover->Label, "still read");
        EXPECT_NE(top.GetTransform().Find("Kept"), nullptr);
    }
};

}  // namespace

TEST_P(BadAssetTest, IsReportedOnceWithFileAndPathAndTheRestLoads) {
    const BadAsset& bad = GetParam();
    const std::string line = expectedLine(bad, store);
    if (bad.Of == Kind::Template) {
        const AssetResult<const Template> loaded = store.LoadTemplate(bad.File);
        // Counted before anything is instantiated, so the fault has to be reported by the load
        // itself.
        EXPECT_EQ(log.ErrorCount(line), 1) << "expected the line\n  " << line << "\namong" << log.AllLines();
        if (!bad.Loads) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(loaded.Error, line) << "the failed load tells why, for a clean stop of the start-up";
        } else {
            // Stops the test here, since the lines below dereference the template.
            ASSERT_TRUE(loaded);
            expectTheRestOfTheTemplate(*loaded.Value);
            // A second instance on top of the one the helper made. If instantiating reported the
            // fault again, the final count would show it.
            Instantiate(scene, *loaded.Value);
        }
        // Loading the file again must give the same shared template; after a failed load there is
        // no template either time, and the final count is what shows that the failure was
        // remembered.
        EXPECT_EQ(store.LoadTemplate(bad.File).Value, loaded.Value);
    } else {
        const AssetResult<ConfigAsset> loaded = store.LoadConfig(bad.File);
        EXPECT_EQ(log.ErrorCount(line), 1) << "expected the line\n  " << line << "\namong" << log.AllLines();
        if (!bad.Loads) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(loaded.Error, line);
        } else {
            // Gives null if the store built some other configuration type, which the assertion
            // turns into a failure before the title is read.
            auto* config = dynamic_cast<AssetTestConfig*>(loaded.Value.get());
            ASSERT_NE(config, nullptr);
            EXPECT_EQ(config->Title, "still read");
        }
        // Pointer equality: one object per file, not an equal copy parsed a second time.
        EXPECT_EQ(store.LoadConfig(bad.File).Value, loaded.Value);
    }
    // By now the file has been asked for twice and a usable template instantiated twice, yet the
    // total must still be 1.
    EXPECT_EQ(log.ErrorCount(line), 1) << "loading again and instantiating report nothing new";
}

// GoogleTest needs unique parameter names made of letters, digits and underscores. The kind goes
// in front to tell the two ArrayTop rows apart, and "bad/config/NoType.json" becomes
// "Config_bad_config_NoType".
INSTANTIATE_TEST_SUITE_P(Assets, BadAssetTest, ::testing::ValuesIn(k_BadAssets),
                         [](const ::testing::TestParamInfo<BadAsset>& row) {
                             std::string name =
                                 std::string(row.param.Of == Kind::Config ? "Config_" : "Template_") + row.param.File;
                             // Cuts 5 characters without looking at them, so each file in the
                             // table has to end in this extension.
                             name = name.substr(0, name.size() - 5);  // ".json"
                             // The cast inside matters: isalnum is undefined for a negative char,
                             // which a plain char can be.
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });
