/*
 * Keeps reusable objects per pool type, moving them between a list of available objects and a list
 * of active ones. On waking it either adopts holders already in the scene or builds them from the
 * definitions. Dequeue goes through take, which picks an available object or makes one, records it
 * as active and switches it on; Queue reverses that, and a game reset queues whatever is still
 * active. The lists and the holder map share the pool type as key, so waking must fill them before
 * objects are taken or returned.
 */
#include "core/PoolManager.h"

#include <algorithm>

#include "core/GameManagerBase.h"
#include "core/Utils.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/assets/Template.h"
#include "platform/random/Random.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(PoolManager);

namespace {
// The name doubles as the holder's name in the scene, so renaming a type breaks the match with
// holders prepared ahead. A value with no listed name falls back to its number, for example 7
// gives "7".
std::string typeName(ePoolType i_Type) {
    for (const auto& [value, name] : engine::EnumNames<ePoolType>)
        if (value == i_Type) return std::string(name);
    return std::to_string(static_cast<int>(i_Type));
}

// The result points into the list, so it is valid only while the list is unchanged; an empty list
// gives nullptr. Range must exclude its upper bound: 3 entries need an index from 0 to 2.
template <class T>
const T* randomEntry(const std::vector<T>& list) {
    return list.empty() ? nullptr : &list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}
}  // namespace

void PoolConfig::Describe(engine::Fields& f) {
    f("Type", Type)("UseList", UseList)("Prefab", Prefab)("PrefabList", PrefabList)(
        "InitialQuantity", InitialQuantity, {0, 10'000});
}

void PoolManagerBase::Describe(engine::Fields& f) {
    Singleton::Describe(f);
    f("PoolItemsDefinition", PoolItemsDefinition)("PoolHolder", PoolHolder);
}

// The first entry with the type wins, which matches prepare skipping later entries of the same
// type. The pointer goes stale if PoolItemsDefinition is resized.
const PoolConfig* PoolManagerBase::definition(ePoolType i_Type) const {
    auto it = std::find_if(PoolItemsDefinition.begin(), PoolItemsDefinition.end(),
                           [i_Type](const PoolConfig& c) { return c.Type == i_Type; });
    return it == PoolItemsDefinition.end() ? nullptr : &*it;
}

void PoolManagerBase::OnAwakeEvent() {
    Singleton::OnAwakeEvent();
    // This lookup must come before isPrebaked, which counts the holder's children.
    if (PoolHolder == nullptr) PoolHolder = engine::FindDeepChild(GetTransform(), k_PoolHolderName);
    if (isPrebaked())
        adoptPrebaked();
    else
        prepare();
}

// Only the number of holders is compared, not their names: 2 definitions with 2 children are
// adopted, while 2 definitions with 1 child are rebuilt. An empty definition list counts as
// prebaked, so prepare does not clear the object's children when there is nothing to build.
bool PoolManagerBase::isPrebaked() const {
    return PoolItemsDefinition.empty() ||
           (PoolHolder != nullptr && PoolHolder->ChildCount() == static_cast<int>(PoolItemsDefinition.size()));
}

void PoolManagerBase::adoptPrebaked() {
    ActiveObjects.clear();
    AvailableObjects.clear();
    PoolHolderType.clear();
    for (const PoolConfig& config : PoolItemsDefinition) {
        engine::Transform* holder = engine::FindDeepChild(GetTransform(), typeName(config.Type));
        PoolHolderType[config.Type] = holder;
        // Indexing the map creates an empty list, so the type has an entry even when its holder is
        // not found.
        ActiveObjects[config.Type];
        std::vector<engine::Ref<engine::GameObject>>& available = AvailableObjects[config.Type];
        if (!holder) continue;
        // Children are taken as available whatever their active state, so an object left active in
        // the scene can still be handed out.
        for (engine::Transform* child : holder->Children())
            if (child != PoolHolder.Get()) available.emplace_back(&child->GetGameObject());
    }
}

void PoolManagerBase::prepare() {
    engine::Log::Error("Instantiating on Init. Please prebake to save some resources.");
    engine::Scene& scene = GetGameObject().GetScene();
    // The loop walks a copy because detaching a child changes the list of children being read.
    for (engine::Transform* child : std::vector(GetTransform().Children())) {
        child->SetParent(nullptr);  // out of the way at once; it goes at the end of the frame
        scene.Destroy(child->GetGameObject());
    }
    ActiveObjects.clear();
    AvailableObjects.clear();
    PoolHolderType.clear();
    PoolHolder = &scene.CreateGameObject(k_PoolHolderName, &GetTransform()).GetTransform();
    for (const PoolConfig& config : PoolItemsDefinition) {
        // Building a type twice would replace its holder and mix two sets of objects in one list.
        if (PoolHolderType.contains(config.Type)) continue;
        const std::string type = typeName(config.Type);
        PoolHolderType[config.Type] = &scene.CreateGameObject(type, PoolHolder.Get()).GetTransform();
        ActiveObjects[config.Type];
        std::vector<engine::Ref<engine::GameObject>>& available = AvailableObjects[config.Type];
        const std::string missing = "Prefab is Null. Check Pool Manager dictionary " + type + " prefab.";
        // A list pool makes InitialQuantity objects per template: a quantity of 2 with 3 templates
        // gives 6 objects, and the three made in one round share a name. A plain pool makes
        // exactly 2, and with no prefab it logs the error once per round.
        for (int i = 0; i < config.InitialQuantity; ++i) {
            const std::string name = type + " Pool " + std::to_string(i);
            if (!config.UseList) {
                if (engine::GameObject* made = makeInstance(config, config.Prefab, name, missing))
                    available.emplace_back(made);
                continue;
            }
            // Empty list entries are skipped here without an error line, unlike an empty single
            // prefab.
            for (const engine::TemplateRef& entry : config.PrefabList)
                if (entry) available.emplace_back(makeInstance(config, entry, name, missing));
        }
    }
}

// The holder is read from PoolHolderType, so the type's entry must be in place before this call.
// The object is left inactive and in neither list; the caller records it, and take switches it on.
engine::GameObject* PoolManagerBase::makeInstance(const PoolConfig& i_Config, const engine::TemplateRef& i_Template,
                                                  const std::string& i_Name, const std::string& i_MissingError) {
    if (!i_Template) {
        engine::Log::Error(i_MissingError);
        return nullptr;
    }
    engine::GameObject& made =
        engine::Instantiate(GetGameObject().GetScene(), *i_Template.Target, PoolHolderType[i_Config.Type].Get());
    made.SetActive(false);
    made.SetName(i_Name);
    return &made;
}

engine::GameObject* PoolManagerBase::Dequeue(ePoolType i_Type) { return take(i_Type, nullptr); }

engine::GameObject* PoolManagerBase::Dequeue(ePoolType i_Type, const engine::Vector3& i_Position) {
    return take(i_Type, &i_Position);
}

// A null position means the object stays where it is. The object enters the active list before it
// is switched on, so hooks that run on activation already find it there.
engine::GameObject* PoolManagerBase::take(ePoolType i_Type, const engine::Vector3* i_Position) {
    const PoolConfig* config = definition(i_Type);
    const std::string type = typeName(i_Type);
    if (!config) {
        engine::Log::Error("Prefab is Null. Check Pool Manager dictionary -" + type + " entry.");
        return nullptr;
    }
    std::vector<engine::Ref<engine::GameObject>>& available = AvailableObjects[i_Type];
    // Objects destroyed while pooled leave null references; these must go first, because the entry
    // picked below is dereferenced.
    Utils::ClearNullInList(available);
    engine::GameObject* taken = nullptr;
    if (available.empty()) {
        const engine::TemplateRef* source = config->UseList ? randomEntry(config->PrefabList) : &config->Prefab;
        const std::string missing = config->UseList
                                        ? "Prefab List value is Null. Check Pool Manager dictionary -" + type + " entry."
                                        : "Prefab is Null. Check Pool Manager dictionary -" + type + " entry.";
        // An empty template list gives a null source, which is passed on as an empty reference so
        // that makeInstance logs the error.
        taken = makeInstance(*config, source ? *source : engine::TemplateRef{}, type + " Pool ", missing);
        if (!taken) return nullptr;
    } else {
        // A plain pool takes the last entry, so with 5 available it uses index 4, the one returned
        // most recently. A list pool picks at random to vary the templates handed out.
        const auto index = config->UseList ? available.begin() + engine::Random::Range(0, static_cast<int>(available.size()))
                                           : available.end() - 1;
        // The pointer is read before the erase, which invalidates the iterator.
        taken = index->Get();
        available.erase(index);
    }
    ActiveObjects[i_Type].emplace_back(taken);
    // Placing comes before activation, so enable hooks see the final position.
    if (i_Position) taken->GetTransform().SetPosition(*i_Position);
    taken->SetActive(true);
    return taken;
}

// Returning the same object twice is harmless to the lists: it is removed from the active list if
// present and added to the available one only once.
void PoolManagerBase::Queue(ePoolType i_Type, engine::GameObject& i_Object) {
    std::erase_if(ActiveObjects[i_Type], [&](const engine::Ref<engine::GameObject>& o) { return o.Get() == &i_Object; });
    std::vector<engine::Ref<engine::GameObject>>& available = AvailableObjects[i_Type];
    if (std::none_of(available.begin(), available.end(), [&](const auto& o) { return o.Get() == &i_Object; }))
        available.emplace_back(&i_Object);
    engine::Transform& transform = i_Object.GetTransform();
    transform.SetParent(PoolHolderType[i_Type].Get(), false);
    transform.SetLocalPosition(engine::Math::k_Zero3);
    transform.SetLocalRotation(engine::Quaternion(1, 0, 0, 0));  // no rotation
    i_Object.SetName(typeName(i_Type) + " Pool ");
    i_Object.SetActive(false);
}

// The subscription lasts only while the component is enabled, so a disabled pool does not react to
// game resets.
void PoolManagerBase::OnEnable() {
    GameManagerV1::GameManagerBase::OnGameReset.Subscribe(*this, [this] { OnCoreLoop_Reset(); });
}

void PoolManagerBase::OnDisable() { GameManagerV1::GameManagerBase::OnGameReset.Unsubscribe(*this); }

void PoolManagerBase::OnCoreLoop_Reset() {
    // Queue looks up this same existing key, so it adds nothing to the map being walked and the
    // reference to the list stays valid. A destroyed object cannot be queued, so its null entry is
    // dropped directly; either way the list shrinks and the loop ends.
    for (auto& [type, active] : ActiveObjects) {
        while (!active.empty()) {  // from the last to the first; Queue takes each off the list
            if (engine::GameObject* object = active.back().Get())
                Queue(type, *object);
            else
                active.pop_back();
        }
    }
}

}  // namespace TessalySDKSlim
