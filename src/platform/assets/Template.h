#pragma once
// Templates: object trees described by JSON assets, read once and instantiated any number of times.
//
// A template file describes its top object; every object node may hold:
//
//     {
//       "name": "Launcher", "layer": 11 (or a registered layer name), "tag": "Player", "active": true,
//       "transform": {"position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//       "components": [{"type": "BallShooter", "enabled": true, "Force": [0, 2, 9], "Target": "Aim/Tip"}],
//       "children": [ ...object nodes... ]
//     }
//
// - "$type" in "transform" names a registered transform type ("Transform" by default); "rect" in
//   place of "transform" is the same with "RectTransform". Keys other than position, rotation and
//   scale go to that type's Describe.
// - {"template": "templates/Obstacle.json", ...} is an instance of another template; its name, layer,
//   tag, active flag and pose keys override those of the instance's top object, and its components
//   and children are added to it. Its "set" changes objects the template made, by path below the
//   instance's top ("" or "." for the top): their pose ("transform": position, rotation, scale),
//   active flag, and fields of their components by type name (the first of that type), read after
//   the template's own values so that only the fields named change (a nested record keeps the
//   fields it leaves out; a list is replaced whole):
//       {"template": "templates/Door.json", "set": {"Leaf": {"transform": {"rotation": [0, 90, 0]},
//                                                            "Hinge": {"Limit": 45}}}}
//   Values in "set" belong to the file that writes them: their references are paths from its top.
// - Component fields are read through the component's Describe. Object references are paths below
//   the top of the template that holds them ("" or "." for the top, "Arm/Hand"); template references
//   are asset paths, loaded through the asset store.
//
// Every fault (bad values, unknown fields or types, references that find nothing, missing
// templates, cycles) is reported once, when the template loads, as an error line
// "file: JSON path: message"; the rest of the template still loads. To find them all, loading
// builds the template once, without waking anything, in a scene of its own (so component
// constructors and destructors must not rely on Awake having run).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/Fields.h"
#include "platform/assets/Registry.h"

namespace engine {

class AssetStore;

/// Reads and checks a template from its JSON object, reporting every fault; `source` names it in error lines.
std::shared_ptr<const Template> ParseTemplate(const Json& top, std::string source, AssetStore& store);

/// The OutOfRange lines of the template and of every template it instances: settings that whatever
/// must not run on them checks before it starts.
std::vector<std::string> OutOfRangeValues(const Template& t);

/// A fresh copy of the template under `parent` (nullptr: the scene root). The whole tree is built
/// and its fields read before anything wakes; then what is active wakes in one execution-order pass.
GameObject& Instantiate(Scene& scene, const Template& source, Transform* parent = nullptr);
/// The same with the top object placed at a world position and rotation before anything wakes.
GameObject& Instantiate(Scene& scene, const Template& source, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
/// The same two in the parent's scene, or with no parent in the running game's scene (Runtime::Current()).
GameObject& Instantiate(const Template& source, Transform* parent = nullptr);
GameObject& Instantiate(const Template& source, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
/// A scene described as a template: each child of its top object becomes a scene root, and all of
/// them wake in one execution-order pass. References are paths from the roots ("Managers/Sound").
std::vector<GameObject*> InstantiateScene(Scene& scene, const Template& source);

/// Lets assets name a layer ("Ball") in place of its number. "Default" is 0. Returns true when added.
bool RegisterLayerName(std::string_view name, int layer);

}  // namespace engine
