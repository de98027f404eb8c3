/*
 * Turns the JSON of an asset into a tree of nodes and builds live objects from such trees. Parsing
 * reads names, poses and other settings at once, but keeps component and transform fields as JSON,
 * which each type's Describe reads after the objects exist. A newly parsed template is built once
 * in a scratch scene to report its faults, and instantiation then reads the same fields silently.
 * Instantiation suspends waking, creates objects with their settings and overrides, reads the
 * queued fields, ends the suspension and only then wakes the trees.
 */
#include "platform/assets/Template.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <filesystem>
#include <map>

#include "platform/assets/AssetStore.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/TemplateData.h"
#include "platform/log/Log.h"
#include "platform/runtime/Runtime.h"

namespace engine {

namespace {

// Layers run from 0 to 31. The message in parseLayer spells out the upper limit, so change the two
// together.
constexpr int k_LayerCount = 32;
constexpr std::string_view k_DefaultObjectName = "GameObject";
// A key that parseNode learns to read must be added here too, or it is reported as unknown
// although its value is used.
constexpr std::array<std::string_view, 10> k_NodeKeys = {"name", "layer",      "tag",      "active",   "transform",
                                                         "rect", "components", "children", "template", "set"};
// The keys parseTransform handles itself and strips before the rest is kept for the type's
// Describe.
constexpr std::array<std::string_view, 4> k_TransformKeys = {"position", "rotation", "scale", "$type"};
// Lacks "$type" because an override changes an object whose transform already exists, so its type
// can no longer be chosen.
constexpr std::array<std::string_view, 3> k_PoseKeys = {"position", "rotation", "scale"};

// The table is created on first use, so names can be registered even during static initialisation.
// Names are turned into numbers while a template is parsed, so a name must be registered before
// the templates that use it load.
std::map<std::string, int, std::less<>>& layerNames() {
    static std::map<std::string, int, std::less<>> names{{"Default", 0}};
    return names;
}

// An empty path stands for the template's top: join("", "layer") gives "layer", and join("rect",
// "$type") gives "rect.$type".
std::string join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// For example, indexed("children[2]", "components", 0) gives "children[2].components[0]".
std::string indexed(const std::string& path, std::string_view key, std::size_t index) {
    return join(path, std::string(key) + "[" + std::to_string(index) + "]");
}

// Gives Scene::CreateGameObject the signature of a TransformFactory, so that a node can hold it in
// the same pointer as a registered factory.
GameObject& createPlainObject(Scene& scene, std::string name, Transform* parent) {
    return scene.CreateGameObject(std::move(name), parent);
}

// ---- reading ----

class TemplateParser {
public:
    // Only references are kept, so the source string and the store must outlive the parser.
    TemplateParser(const std::string& source, AssetStore& store) : m_Source(source), m_Store(store) {}

    // Children come through here as well, so an exception in one child ends that child alone and
    // its siblings are still parsed. What was read before the exception stays in the node.
    void ParseNode(const Json& node, const std::string& path, TemplateNode& out) {
        try {
            parseNode(node, path, out);
        } catch (const Json::exception& e) {
            // Every value is checked before it is used; should the library still object, the node stops here.
            error(path, JsonErrorMessage(e));
        }
    }

private:
    void parseNode(const Json& node, const std::string& path, TemplateNode& out) {
        // Set before anything can throw, so that a node cut short by an exception can still be
        // built.
        out.CreateObject = &createPlainObject;
        reportUnknownKeys(node, path);
        Fields f = Fields::Reader(node, m_Source, path);
        f("name", out.Settings.Name)("tag", out.Settings.Tag)("active", out.Settings.Active);
        if (auto it = node.find("layer"); it != node.end()) out.Settings.Layer = parseLayer(*it, join(path, "layer"));
        // Must come before parseTransform, which looks at out.Instance to decide whether the node
        // may choose a transform type.
        if (auto it = node.find("template"); it != node.end()) parseInstance(*it, join(path, "template"), out);
        parseTransform(node, path, out);
        parseComponents(node, path, out);
        parseChildren(node, path, out);
        // The test is for the key, not for out.Instance: when the template fails to load, the node
        // is not also told that only an instance can use "set".
        if (auto it = node.find("set"); it != node.end())
            parseOverrides(*it, join(path, "set"), node.contains("template"), out);
    }

    void error(const std::string& path, std::string_view message) const {
        Log::Error(m_Source + ": " + (path.empty() ? "" : path + ": ") + std::string(message));
    }

    // Unknown keys are reported and then ignored; the rest of the node is still used.
    void reportUnknownKeys(const Json& node, const std::string& path) const {
        for (const auto& [key, value] : node.items())
            if (std::find(k_NodeKeys.begin(), k_NodeKeys.end(), key) == k_NodeKeys.end())
                error(join(path, key), "unknown field");
    }

    // On failure the layer stays unset, and apply then leaves the object's layer as it is.
    std::optional<int> parseLayer(const Json& v, const std::string& path) const {
        // The range is checked as long long before narrowing to int, so 4294967296 is refused
        // rather than wrapping to layer 0. A number written as 3.0 is not an integer here and is
        // refused too.
        if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() < k_LayerCount) return v.get<int>();
        if (v.is_string())
            if (auto it = layerNames().find(v.get<std::string>()); it != layerNames().end()) return it->second;
        error(path, "expected a layer number 0..31 or a layer name, found " + JsonExcerpt(v));
        return std::nullopt;
    }

    // When this fails, Instance stays null and the node is built as an ordinary object with its
    // own transform, components and children.
    void parseInstance(const Json& v, const std::string& path, TemplateNode& out) const {
        if (!v.is_string()) {
            error(path, "expected an asset path, found " + JsonExcerpt(v));
            return;
        }
        out.Instance = m_Store.LoadTemplate(v.get<std::string>()).Value;
        if (!out.Instance) error(path, "no template at '" + v.get<std::string>() + "'");
    }

    // "transform" or "rect": the pose, the transform type ("$type"; "rect" means a RectTransform) and
    // the type's own fields, read by its Describe when the object is built.
    void parseTransform(const Json& node, const std::string& path, TemplateNode& out) const {
        const auto transform = node.find("transform");
        const auto rect = node.find("rect");
        if (transform != node.end() && rect != node.end()) error(join(path, "rect"), "give either transform or rect");
        // If both are present, "rect" is the one read and "transform" is ignored after the report.
        const bool isRect = rect != node.end();
        if (!isRect && transform == node.end()) return;
        const Json& object = isRect ? *rect : *transform;
        const std::string objectPath = join(path, isRect ? "rect" : "transform");
        if (!object.is_object()) {
            error(objectPath, "expected an object, found " + JsonExcerpt(object));
            return;
        }
        Fields f = Fields::Reader(object, m_Source, objectPath);
        std::optional<std::string> type;
        f("position", out.Settings.Position)("rotation", out.Settings.Rotation)("scale", out.Settings.Scale);
        f("$type", type);
        // An instance's object is created by the root node of its template, so a type given here
        // could have no effect. The other fields are still kept and are read after the template's
        // own.
        if (out.Instance) {
            if (type) error(join(objectPath, "$type"), "an instance keeps the transform type of its template");
        } else {
            // An explicit "$type" wins even inside "rect"; without one, "rect" gives
            // "RectTransform" and "transform" gives "Transform".
            const std::string typeName = type.value_or(isRect ? "RectTransform" : "Transform");
            out.CreateObject = TransformRegistry::Find(typeName);
            if (!out.CreateObject) {
                error(type ? join(objectPath, "$type") : objectPath, "unknown transform type '" + typeName + "'");
                // Falls back to a plain object with the pose already read. Returning here drops
                // the remaining fields, since they were meant for a type that is not going to be
                // created.
                out.CreateObject = &createPlainObject;
                return;
            }
        }
        // Works on a copy, because the node's JSON is const and the kept values are read again at
        // each instantiation. If nothing but the handled keys was given, no read is queued for the
        // transform.
        Json rest = object;
        for (std::string_view key : k_TransformKeys) rest.erase(std::string(key));
        if (!rest.empty()) out.TransformFields = FieldValues{std::move(rest), objectPath};
    }

    void parseComponents(const Json& node, const std::string& path, TemplateNode& out) const {
        const auto list = node.find("components");
        if (list == node.end()) return;
        if (!list->is_array()) {
            error(join(path, "components"), "expected an array, found " + JsonExcerpt(*list));
            return;
        }
        // A bad entry is left out and the rest keep their order. Error paths keep the position in
        // the file: after a bad entry 0, the next one is still "components[1]" although it is
        // stored first.
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string itemPath = indexed(path, "components", i);
            if (auto c = parseComponent((*list)[i], itemPath)) out.Components.push_back(std::move(*c));
        }
    }

    // Stores the factory itself rather than the type name, so building needs no registry lookup.
    // An entry without a known type gives nullopt, and its fields are not examined.
    std::optional<TemplateComponent> parseComponent(const Json& item, const std::string& path) const {
        if (!item.is_object()) {
            error(path, "expected an object, found " + JsonExcerpt(item));
            return std::nullopt;
        }
        const auto type = item.find("type");
        if (type == item.end() || !type->is_string()) {
            error(join(path, "type"),
                  "expected a component type name, found " + (type == item.end() ? "nothing" : JsonExcerpt(*type)));
            return std::nullopt;
        }
        TemplateComponent c;
        c.Create = ComponentRegistry::Find(type->get<std::string>());
        if (!c.Create) {
            error(join(path, "type"), "unknown component type '" + type->get<std::string>() + "'");
            return std::nullopt;
        }
        // The component gets its own copy of the entry; "type" and "enabled" are taken out of it
        // below so that they do not count as fields of the component when unknown keys are
        // reported.
        c.Fields = FieldValues{item, path};
        Json& values = c.Fields.Values;
        values.erase("type");
        if (auto enabled = values.find("enabled"); enabled != values.end()) {
            if (enabled->is_boolean())
                c.Enabled = enabled->get<bool>();
            else
                error(join(path, "enabled"), "expected true or false, found " + JsonExcerpt(*enabled));
            // Erased even when it was not a boolean, since that fault has just been reported. The
            // iterator is invalid afterwards, so its value must be read first.
            values.erase(enabled);
        }
        return c;
    }

    void parseChildren(const Json& node, const std::string& path, TemplateNode& out) {
        const auto list = node.find("children");
        if (list == node.end()) return;
        if (!list->is_array()) {
            error(join(path, "children"), "expected an array, found " + JsonExcerpt(*list));
            return;
        }
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Json& child = (*list)[i];
            const std::string childPath = indexed(path, "children", i);
            // An entry that is not an object adds no child at all, whereas an object with faults
            // inside still becomes a node.
            if (!child.is_object()) {
                error(childPath, "expected an object, found " + JsonExcerpt(child));
                continue;
            }
            // The reference stays valid during the recursion, because deeper calls add to the
            // child's own list and not to this one.
            ParseNode(child, childPath, out.Children.emplace_back());
        }
    }

    // "set": {"Child/Path": {"transform": {...}, "active": false, "ComponentType": {fields}}, ...}, on an
    // instance only; "" or "." is the instance's top.
    void parseOverrides(const Json& v, const std::string& path, bool isInstance, TemplateNode& out) const {
        // Checks only the form of the overrides and the component type names. Whether the object
        // and its component exist is found out in applyOverride, when the instance has been built.
        if (!isInstance) {
            error(path, "only an instance of a template (\"template\") can set the fields of its objects");
            return;
        }
        if (!v.is_object()) {
            error(path, "expected an object of object paths, found " + JsonExcerpt(v));
            return;
        }
        for (const auto& [objectPath, changes] : v.items()) {
            // Dumping the key as JSON quotes and escapes it, so the key Arm/Hand under "set" is
            // reported as set["Arm/Hand"].
            const std::string changesPath = path + "[" + Json(objectPath).dump() + "]";
            if (!changes.is_object()) {
                error(changesPath, "expected an object, found " + JsonExcerpt(changes));
                continue;
            }
            ObjectOverride& o = out.Overrides.emplace_back();
            // findBelow knows only the empty path as the top, so "." is converted here.
            o.Path = objectPath == "." ? "" : objectPath;
            o.JsonPath = changesPath;
            for (const auto& [key, value] : changes.items()) parseOverride(key, value, join(changesPath, key), o);
        }
    }

    // Handles one key of an override; a refused key is reported and left out while the others
    // still apply. Keys other than "active" and "transform" are taken as component type names.
    void parseOverride(const std::string& key, const Json& value, const std::string& path, ObjectOverride& o) const {
        if (key == "active") {
            if (!value.is_boolean()) return error(path, "expected true or false, found " + JsonExcerpt(value));
            o.Settings.Active = value.get<bool>();
        } else if (key == "transform") {
            if (!value.is_object()) return error(path, "expected an object, found " + JsonExcerpt(value));
            Fields f = Fields::Reader(value, m_Source, path);
            f("position", o.Settings.Position)("rotation", o.Settings.Rotation)("scale", o.Settings.Scale);
            for (const auto& [poseKey, ignored] : value.items())
                if (std::find(k_PoseKeys.begin(), k_PoseKeys.end(), poseKey) == k_PoseKeys.end())
                    error(join(path, poseKey), "unknown field; an instance sets position, rotation and scale");
        } else if (!ComponentRegistry::Find(key)) {
            error(path, "unknown component type '" + key + "' (an object sets active, transform and the fields of its components)");
        } else if (!value.is_object()) {
            error(path, "expected an object of fields, found " + JsonExcerpt(value));
        } else {
            // Keeps the type name instead of a factory, because the override changes a component
            // that the instance already has and must find it by type.
            o.Components.push_back({key, FieldValues{value, path}});
        }
    }

    const std::string& m_Source;
    AssetStore& m_Store;
};

// ---- building ----

/// Finds objects by path below the top of the template being read, and loads referenced templates.
class TreeResolver final : public ReferenceResolver {
public:
    // Refers to the builder's own list of roots, so the resolver must not outlive the builder.
    explicit TreeResolver(const std::vector<GameObject*>& sceneRoots) : m_SceneRoots(sceneRoots) {}

    /// `top` nullptr: paths start at the scene roots of a scene instantiation.
    void Set(GameObject* top, AssetStore* store) {
        // One resolver serves all queued reads, so both values must be replaced before each read,
        // or a path would be looked up in the wrong template's tree.
        m_Top = top;
        m_Store = store;
    }

    // Walks one name at a time: for "Arm/Hand" it finds Arm below the top, then Hand below Arm. A
    // missing step gives nullptr. With no top set, an empty path or "." gives nullptr too.
    GameObject* FindObject(std::string_view path) override {
        if (path.empty() || path == ".") return m_Top;
        Transform* at = nullptr;
        while (true) {
            const std::size_t slash = path.find('/');
            const std::string_view name = path.substr(0, slash);
            // Only the first name starts from the top or the scene roots; later names start from
            // the object just found.
            at = at ? at->Find(name) : m_Top ? m_Top->GetTransform().Find(name) : findSceneRoot(name);
            if (!at) return nullptr;
            if (slash == std::string_view::npos) return &at->GetGameObject();
            path.remove_prefix(slash + 1);
        }
    }

    std::shared_ptr<const Template> LoadTemplate(std::string_view assetPath) override {
        return m_Store ? m_Store->LoadTemplate(assetPath).Value : nullptr;
    }

private:
    // Where several roots share a name, the one built first is found.
    Transform* findSceneRoot(std::string_view name) const {
        for (GameObject* root : m_SceneRoots)
            if (root->Name() == name) return &root->GetTransform();
        return nullptr;
    }

    const std::vector<GameObject*>& m_SceneRoots;
    GameObject* m_Top = nullptr;
    AssetStore* m_Store = nullptr;
};

/// Builds object trees in two passes: objects and components first, then their fields, so that
/// references can name any object of the tree. Waking is left to the caller.
class TreeBuilder {
public:
    /// Faults of `checked`'s own content are reported; everything else reads silently, since it was
    /// checked when it loaded.
    TreeBuilder(Scene& scene, const Template* checked) : m_Scene(scene), m_Checked(checked) {}

    // The top node gets no `top` from outside; buildNode sets it to the object it creates, and
    // paths in the template start there.
    GameObject& Build(const Template& source, Transform* parent) {
        return buildNode(source.Root, parent, source, nullptr, true);
    }

    /// Builds a child of the scene template's top object as a scene root.
    GameObject& BuildSceneRoot(const Template& source, const TemplateNode& node) {
        // Passing false for isTop leaves the node's `top` null, so its references start at the
        // scene roots and can reach objects under other roots. An unnamed root is called
        // "GameObject" rather than after the file.
        GameObject& root = buildNode(node, nullptr, source, nullptr, false);
        m_SceneRoots.push_back(&root);
        return root;
    }

    // Call once, after everything has been built: the queue is not emptied, so a second call would
    // read it all again. Reads run in queue order, which lets an instance's overrides follow the
    // reads of the template they change.
    void ReadFields() {
        TreeResolver resolver(m_SceneRoots);
        for (const PendingRead& r : m_Reads) {
            // Compares addresses, so templates nested in the checked one read silently even during
            // its check.
            const bool checking = r.Owner == m_Checked;
            resolver.Set(r.Top, r.Owner->Store);
            Fields f = Fields::Reader(r.Fields->Values, r.Owner->Source, r.Fields->Path, &resolver,
                                      checking ? Fields::Reporting::Log : Fields::Reporting::Silent);
            r.Target->Describe(f);
            if (!checking) continue;
            f.ReportUnknownKeys();
            for (const std::string& line : f.OutOfRange()) m_OutOfRange.push_back(r.Owner->Source + ": " + line);
        }
    }

    const std::vector<GameObject*>& SceneRoots() const { return m_SceneRoots; }
    /// Values of the checked template refused for their range, as error lines.
    const std::vector<std::string>& OutOfRange() const { return m_OutOfRange; }

private:
    // Holds plain pointers into the template and the scene, so the templates must stay alive and
    // unchanged, and the components must exist, until ReadFields has run.
    struct PendingRead {
        Component* Target;
        const FieldValues* Fields;
        const Template* Owner;
        GameObject* Top;
    };

    // `top`: the top object of the template that holds the node, nullptr for the scene roots and for
    // the node that is the template's top itself (`isTop`).
    GameObject& buildNode(const TemplateNode& node, Transform* parent, const Template& owner, GameObject* top,
                          bool isTop) {
        GameObject* go;
        if (node.Instance) {
            // The nested template is built with itself as owner and with its own top, so its
            // references stay within it. Its reads are queued before those that this node adds
            // below.
            go = &buildNode(node.Instance->Root, parent, *node.Instance, nullptr, true);
            if (node.Settings.Name) go->SetName(*node.Settings.Name);
        } else {
            go = &node.CreateObject(m_Scene, defaultName(node, owner, isTop), parent);
        }
        // Must wait until the object exists and precede the queued reads, which store `top`.
        if (isTop) top = go;
        // The node's own settings come before its overrides, so with "active": true on the node
        // and "set": {"": {"active": false}} the object ends up inactive.
        apply(node.Settings, *go);
        // Runs before this node's own components and children are added, so an override is matched
        // against what the instanced template built, not against what the node adds to it.
        for (const ObjectOverride& o : node.Overrides) applyOverride(o, *go, owner, top);
        if (node.TransformFields) m_Reads.push_back({&go->GetTransform(), &*node.TransformFields, &owner, top});
        for (const TemplateComponent& c : node.Components) {
            Component& component = c.Create(*go);
            // Disabled while waking is still suspended, so the component is already off when its
            // tree is woken.
            if (!c.Enabled) component.SetEnabled(false);
            m_Reads.push_back({&component, &c.Fields, &owner, top});
        }
        for (const TemplateNode& child : node.Children) buildNode(child, &go->GetTransform(), owner, top, false);
        return *go;
    }

    // The override's values are the holding template's own: its references are paths from that
    // template's top, and its faults are reported with its file.
    void applyOverride(const ObjectOverride& o, GameObject& instanceTop, const Template& owner, GameObject* top) {
        // Only the check at load reports a missing object or component; at instantiation such an
        // override is skipped silently.
        const bool checking = &owner == m_Checked;
        auto error = [&](const std::string& message) {
            if (checking) Log::Error(owner.Source + ": " + o.JsonPath + ": " + message);
        };
        GameObject* target = findBelow(instanceTop, o.Path);
        if (!target) return error("no object at '" + o.Path + "' in the instanced template");
        apply(o.Settings, *target);
        for (const ObjectOverride::ComponentFields& c : o.Components) {
            Component* component = firstOfType(*target, c.Type);
            if (!component) {
                error("'" + (o.Path.empty() ? target->Name() : o.Path) + "' has no " + c.Type);
                continue;
            }
            // Queued behind the component's read from its own template, so a field given in both
            // places ends with the value given here.
            m_Reads.push_back({component, &c.Fields, &owner, top});
        }
    }

    // An empty path gives `from` itself. For "Arm/Hand" the loop steps to Arm, then to Hand, and a
    // missing name ends it with nullptr.
    static GameObject* findBelow(GameObject& from, std::string_view path) {
        Transform* at = &from.GetTransform();
        while (at && !path.empty()) {
            const std::size_t slash = path.find('/');
            at = at->Find(path.substr(0, slash));
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        }
        return at ? &at->GetGameObject() : nullptr;
    }

    // With two components of one type on an object, overrides reach only the first.
    static Component* firstOfType(GameObject& go, std::string_view type) {
        for (const auto& c : go.Components())
            if (c->TypeName() == type) return c.get();
        return nullptr;
    }

    // An unnamed top is named after its file without folder and extension: "units/Tank.json" gives
    // "Tank". An unnamed node below it gets the fixed default.
    static std::string defaultName(const TemplateNode& node, const Template& owner, bool isTop) {
        if (node.Settings.Name) return *node.Settings.Name;
        if (isTop) return std::filesystem::path(owner.Source).stem().string();
        return std::string(k_DefaultObjectName);
    }

    // Touches only the settings that were given, so an instance keeps the values of its template
    // for the rest.
    static void apply(const ObjectSettings& s, GameObject& go) {
        if (s.Layer) go.SetLayer(*s.Layer);
        if (s.Tag) go.SetTag(*s.Tag);
        if (s.Active) go.SetActive(*s.Active);
        Transform& t = go.GetTransform();
        if (s.Position) t.SetLocalPosition(*s.Position);
        if (s.Rotation) t.SetLocalRotation(*s.Rotation);
        if (s.Scale) t.SetLocalScale(*s.Scale);
    }

    Scene& m_Scene;
    const Template* m_Checked;
    // The order of this queue is the order in which values are written, so later entries win.
    std::vector<PendingRead> m_Reads;
    std::vector<GameObject*> m_SceneRoots;
    std::vector<std::string> m_OutOfRange;
};

/// Builds the template once in a scene of its own, without waking anything, so that every fault of
/// its fields (references included) is reported when it loads rather than at each instantiation.
/// Returns the values of its fields refused for their range.
std::vector<std::string> check(const Template& t) {
    // Declared first so that it is destroyed last: the suspension and the builder both refer to
    // it.
    Scene scratch;
    Scene::AwakeSuspension suspension(scratch);
    TreeBuilder builder(scratch, &t);
    builder.Build(t, nullptr);
    builder.ReadFields();
    // Returned by value, so the lines are copied before the builder that holds them is destroyed.
    return builder.OutOfRange();
}

// Declared ahead because the two overloads call each other: a template walks its nodes, and a node
// walks its instanced template.
void collectOutOfRange(const Template& t, std::vector<const Template*>& seen, std::vector<std::string>& lines);

void collectOutOfRange(const TemplateNode& node, std::vector<const Template*>& seen, std::vector<std::string>& lines) {
    if (node.Instance) collectOutOfRange(*node.Instance, seen, lines);
    for (const TemplateNode& child : node.Children) collectOutOfRange(child, seen, lines);
}

void collectOutOfRange(const Template& t, std::vector<const Template*>& seen, std::vector<std::string>& lines) {
    // Templates are compared by address, so one that is instanced ten times adds its lines once.
    // Marking it as seen before going deeper also keeps the walk from entering it again.
    if (std::find(seen.begin(), seen.end(), &t) != seen.end()) return;
    seen.push_back(&t);
    lines.insert(lines.end(), t.OutOfRange.begin(), t.OutOfRange.end());
    collectOutOfRange(t.Root, seen, lines);
}

struct Placement {
    Vector3 Position;
    Quaternion Rotation;
};

// A null placement leaves the root with the pose from the template.
GameObject& instantiate(Scene& scene, const Template& source, Transform* parent, const Placement* placement) {
    GameObject* root;
    {
        Scene::AwakeSuspension suspension(scene);
        TreeBuilder builder(scene, nullptr);
        root = &builder.Build(source, parent);
        if (placement) {
            // Set after the build, so it replaces the position and rotation that the template gave
            // the root; the scale is not touched.
            root->GetTransform().SetPosition(placement->Position);
            root->GetTransform().SetRotation(placement->Rotation);
        }
        builder.ReadFields();
    }
    // Stands outside the block so that the suspension has ended, and runs after ReadFields so that
    // components wake with their values in place.
    scene.WakeTrees({root});
    return *root;
}

// Without a parent this needs a current Runtime, whose scene is used.
Scene& sceneFor(Transform* parent) {
    return parent ? parent->GetGameObject().GetScene() : Runtime::Current().GetScene();
}

}  // namespace

std::shared_ptr<const Template> ParseTemplate(const Json& top, std::string source, AssetStore& store) {
    assert(top.is_object() && "the asset store rejects other tops");
    auto t = std::make_shared<Template>();
    // Source and Store must be set before parsing and checking: the parser keeps a reference to
    // the one, and field reads use both. The store is held by plain pointer and must outlive the
    // template, as later instantiations load references through it.
    t->Source = std::move(source);
    t->Store = &store;
    TemplateParser(t->Source, store).ParseNode(top, "", t->Root);
    // Comes last because it builds from the finished tree. Faults do not stop the template from
    // being returned; they are logged or kept as lines.
    t->OutOfRange = check(*t);
    return t;
}

// Covers the template and those instanced anywhere inside it, its own lines first.
std::vector<std::string> OutOfRangeValues(const Template& t) {
    std::vector<const Template*> seen;
    std::vector<std::string> lines;
    collectOutOfRange(t, seen, lines);
    return lines;
}

GameObject& Instantiate(Scene& scene, const Template& source, Transform* parent) {
    return instantiate(scene, source, parent, nullptr);
}

GameObject& Instantiate(Scene& scene, const Template& source, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    const Placement placement{position, rotation};
    return instantiate(scene, source, parent, &placement);
}

GameObject& Instantiate(const Template& source, Transform* parent) {
    return instantiate(sceneFor(parent), source, parent, nullptr);
}

GameObject& Instantiate(const Template& source, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    const Placement placement{position, rotation};
    return instantiate(sceneFor(parent), source, parent, &placement);
}

// Each child of the top becomes a root of the scene, in file order. No object is made for the top
// itself, so its name, pose and other settings have no effect.
std::vector<GameObject*> InstantiateScene(Scene& scene, const Template& source) {
    if (!source.Root.Components.empty())
        Log::Error(source.Source +
                   ": components: the top object of a scene is not created; its components are ignored");
    std::vector<GameObject*> roots;
    {
        Scene::AwakeSuspension suspension(scene);
        TreeBuilder builder(scene, nullptr);
        for (const TemplateNode& node : source.Root.Children) builder.BuildSceneRoot(source, node);
        // Runs once for all roots rather than after each, so that the first root can refer to
        // objects under the last.
        builder.ReadFields();
        // Copied out because the builder's list ends with this block, while the roots are still
        // needed for waking and for the caller.
        roots = builder.SceneRoots();
    }
    scene.WakeTrees(roots);
    return roots;
}

// Returns false for a layer outside 0..31 and for a name already taken, whose number then stays as
// it was; "Default" is taken from the start. Several names may share one number.
bool RegisterLayerName(std::string_view name, int layer) {
    if (layer < 0 || layer >= k_LayerCount) return false;
    return layerNames().emplace(std::string(name), layer).second;
}

}  // namespace engine
