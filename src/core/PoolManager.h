#pragma once
// PoolManager: reusable scene objects kept by pool type, made ahead of time and handed out again.
//
// Layout under the manager's object: "Pool Holder", and beneath it one holder per pool type named
// after the type ("PerProject"), whose children are that type's objects, active ones included.
// A scene that already holds that layout (the pool prepared ahead) is taken as it is; otherwise the
// pool is built on creation from PoolItemsDefinition, with an error line saying it should be prepared.
//
// Taking (Dequeue) hands out the last available object (a random one for a list pool) and makes a
// new one when none is left; returning (Queue) deactivates it under its holder at the local origin.
// Every game reset returns all active objects.
#include <map>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "platform/assets/Fields.h"
#include "platform/math/Math.h"

namespace TessalySDKSlim {

/// The key of a pool.
enum class ePoolType : int { PerProject = 0 };

/// One pool: its key, the template (or, with UseList, the templates to choose from) and how many to make ahead.
struct PoolConfig {
    ePoolType Type = ePoolType::PerProject;
    bool UseList = false;
    engine::TemplateRef Prefab;
    std::vector<engine::TemplateRef> PrefabList;
    int InitialQuantity = 0;
    void Describe(engine::Fields& f);
};

class PoolManager;

class PoolManagerBase : public Singleton<PoolManager> {
public:
    static constexpr const char* k_PoolHolderName = "Pool Holder";

    /// The pools, one entry per type (a later entry of the same type is ignored).
    std::vector<PoolConfig> PoolItemsDefinition;
    std::map<ePoolType, std::vector<engine::Ref<engine::GameObject>>> ActiveObjects;
    std::map<ePoolType, std::vector<engine::Ref<engine::GameObject>>> AvailableObjects;
    engine::Ref<engine::Transform> PoolHolder;
    std::map<ePoolType, engine::Ref<engine::Transform>> PoolHolderType;

    void OnAwakeEvent() override;
    void OnEnable() override;
    void OnDisable() override;
    void Describe(engine::Fields& f) override;

    /// An object of the pool, activated; nullptr after an error line when its template is missing.
    engine::GameObject* Dequeue(ePoolType i_Type);
    /// The same, placed at `i_Position` first.
    engine::GameObject* Dequeue(ePoolType i_Type, const engine::Vector3& i_Position);
    /// Takes an object back: deactivated under its type's holder, at the local origin with no rotation.
    void Queue(ePoolType i_Type, engine::GameObject& i_Object);
    /// Returns every active object of every type.
    virtual void OnCoreLoop_Reset();

private:
    const PoolConfig* definition(ePoolType i_Type) const;
    engine::GameObject* take(ePoolType i_Type, const engine::Vector3* i_Position);
    bool isPrebaked() const;
    void adoptPrebaked();
    void prepare();
    /// A new inactive instance under the type's holder; nullptr after an error line when there is no template.
    engine::GameObject* makeInstance(const PoolConfig& i_Config, const engine::TemplateRef& i_Template,
                                     const std::string& i_Name, const std::string& i_MissingError);
};

class PoolManager final : public PoolManagerBase {
    DEFLECT_COMPONENT(PoolManager)
};

}  // namespace TessalySDKSlim

template <>
inline const std::vector<std::pair<TessalySDKSlim::ePoolType, std::string_view>>
    engine::EnumNames<TessalySDKSlim::ePoolType>{{TessalySDKSlim::ePoolType::PerProject, "PerProject"}};
