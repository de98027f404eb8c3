#pragma once
// What a parsed template holds: the settings, component fields and children of each node. Read by
// the code that builds objects from templates; everything else passes templates by pointer
// (Template.h).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/JsonText.h"
#include "platform/assets/Registry.h"

namespace engine {

/// What a node says about its object; what it leaves out keeps the object's value.
struct ObjectSettings {
    std::optional<std::string> Name;
    std::optional<int> Layer;
    std::optional<std::string> Tag;
    std::optional<bool> Active;
    std::optional<Vector3> Position;
    std::optional<Quaternion> Rotation;
    std::optional<Vector3> Scale;
};

/// Values for a type's Describe, with the JSON path they came from for error lines.
struct FieldValues {
    Json Values;
    std::string Path;
};

struct TemplateComponent {
    ComponentFactory Create = nullptr;
    bool Enabled = true;
    /// The component's object without "type" and "enabled".
    FieldValues Fields;
};

/// What an instance changes on one object of its template: pose, active flag and component fields.
struct ObjectOverride {
    /// The object's path below the instance's top ("" for the top itself).
    std::string Path;
    /// Where the change is written, for error lines.
    std::string JsonPath;
    ObjectSettings Settings;
    struct ComponentFields {
        std::string Type;
        FieldValues Fields;
    };
    /// Read after the template's own values, so only the fields named change.
    std::vector<ComponentFields> Components;
};

struct TemplateNode {
    ObjectSettings Settings;
    /// Set when the node is an instance of another template.
    std::shared_ptr<const Template> Instance;
    /// Creates the object with its transform type (nodes that are not instances).
    TransformFactory CreateObject = nullptr;
    /// The keys of a "rect" object other than the pose, for the transform type's Describe.
    std::optional<FieldValues> TransformFields;
    std::vector<TemplateComponent> Components;
    std::vector<TemplateNode> Children;
    /// The instance's changes to objects of its template ("set"), applied in order.
    std::vector<ObjectOverride> Overrides;
};

/// A parsed template. Never changed after loading; shared by everything that instantiates it.
struct Template {
    /// The asset path, named in error lines.
    std::string Source;
    TemplateNode Root;
    /// Loads the templates its fields reference; must outlive the template.
    AssetStore* Store = nullptr;
    /// The error lines of its component fields refused for lying outside their range.
    std::vector<std::string> OutOfRange;
};

}  // namespace engine
