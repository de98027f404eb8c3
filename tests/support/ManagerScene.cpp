/*
 * Creates the managers while waking is suspended, links them through the registry, lets the caller
 * adjust them, then wakes the whole scene in one pass. The returned struct holds plain pointers to
 * components that belong to the scene, so it must not be used after the scene is gone.
 */
#include "support/ManagerScene.h"

namespace test {

ManagerScene ManagerScene::Build(engine::Scene& scene, const std::function<void(ManagerScene&)>& prepare) {
    ManagerScene m;
    {
        engine::Scene::AwakeSuspension suspension(scene);
        engine::GameObject* root = &scene.CreateGameObject("Managers");
        engine::Transform* parent = &root->GetTransform();
        m.Registry = &root->AddComponent<TessalySDKSlim::Managers>();
        m.Storage = &scene.CreateGameObject("Storage", parent).AddComponent<TessalySDKSlim::StorageManager>();
        m.Game = &scene.CreateGameObject("Game", parent).AddComponent<TessalySDKSlim::GameManager>();
        m.RemoteSettings =
            &scene.CreateGameObject("RemoteSettings", parent).AddComponent<TessalySDKSlim::RemoteSettingsManager>();
        m.Analytics = &scene.CreateGameObject("Analytics", parent).AddComponent<TessalySDKSlim::AnalyticsManager>();
        m.Menus = &scene.CreateGameObject("Menus", parent).AddComponent<TessalySDKSlim::MenuManagerV1::MenuManager>();
        // Reset comes after the managers exist, so it can find them, and before prepare, which can
        // therefore change the references.
        m.Registry->Reset();
        if (prepare) prepare(m);
    }
    // Everything made so far wakes in one start-up-order pass, whatever `prepare` added beside the registry.
    std::vector<engine::GameObject*> roots;
    // Roots are gathered after prepare has run, so the ones it added are included.
    for (engine::Transform* t : scene.Roots()) roots.push_back(&t->GetGameObject());
    scene.WakeTrees(roots);
    return m;
}

}  // namespace test
