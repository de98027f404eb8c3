/*
 * Builds a working HUD for the tests: it loads the panel template, puts it under a new canvas with
 * a HUD manager while the manager scene is being assembled, and keeps the three panels found
 * there. Level loads and taps then go through the real storage, game manager and scripted input,
 * with frames stepped so the HUD can react. Construction throws if the template fails to load or a
 * panel is missing.
 */
#include "ui/hud/HudRig.h"

#include "input/HUDManager.h"
#include "platform/assets/Template.h"
#include "platform/ui/UI.h"

namespace test {

HudRig::HudRig() {
    UseHost();
    auto panels = m_GameAssets.LoadTemplate("templates/ui/Hud.json");
    if (!panels) throw std::runtime_error(panels.Error);
    TessalySDKSlim::HUDManager* manager = nullptr;
    m_Managers = ManagerScene::Build(GetScene(), [&](ManagerScene&) {
        engine::GameObject& canvas = GetScene().CreateGameObjectWith<engine::RectTransform>("HUD");
        canvas.AddComponent<engine::Canvas>().MatchWidthOrHeight = 0.5f;
        manager = &canvas.AddComponent<TessalySDKSlim::HUDManager>();
        engine::Instantiate(GetScene(), *panels.Value, &canvas.GetTransform());
        // Finds the panels by name, so they must already be instantiated under the canvas.
        manager->SetRefs();
    });
    m_Pregame = manager->PregameHUD.Get();
    m_Ingame = manager->IngameHUD.Get();
    m_Gesture = manager->GestureHUD.Get();
    if (!m_Pregame || !m_Ingame || !m_Gesture) throw std::runtime_error("the HUD canvas lacks a HUD panel");
    Step();  // the first level loads
}

void HudRig::LoadLevel(int level) {
    Storage().SetCurrentLevel(level);
    Game().ResetGame();
    Step();
}

void HudRig::Tap(const engine::RectTransform& rect) {
    const auto corners = rect.WorldCorners();
    const engine::Vector2 centre = (engine::Vector2(corners[0]) + engine::Vector2(corners[2])) * 0.5f;
    Script().Down(centre);
    Step();
    Script().Up();
    Step();
}

float HudRig::AlphaOf(const engine::RectTransform& rect) {
    const engine::GameObject& go = rect.GetGameObject();
    engine::Graphic* graphic = go.GetComponentInChildren<engine::UIImage>(true);
    if (!graphic) graphic = go.GetComponentInChildren<engine::UIText>(true);
    // No real alpha is negative, so -1 makes a missing graphic fail any comparison with 0 or 1.
    return graphic ? graphic->Alpha() : -1.0f;
}

}  // namespace test
