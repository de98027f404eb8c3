#include "config/GameConfig.h"

#include <algorithm>
#include <cassert>

#include "config/ConfigSections.h"
#include "platform/random/Random.h"
#include "platform/text/Text.h"

namespace Project::Core {

DEFLECT_REGISTER_CONFIG_ASSET(GameConfig);

using engine::Text::ToText;

void DebugVariablesEditor::Describe(engine::Fields& f) { f("GodMode", GodMode); }

void InputVariablesEditor::Describe(engine::Fields& f) {
    f("TouchUpWindowTime", TouchUpWindowTime)("DragSensitivity", DragSensitivity)("Type", Type);
}

void SoundData::Describe(engine::Fields& f) {
    f("Description", Description)("AudioClip", AudioClip)("MaxValue", MaxValue)("MinValue", MinValue);
}

void OutlineWidthAndColor::Describe(engine::Fields& f) { f("Color", Color)("Width", Width); }

void GamePlayVariablesEditor::Describe(engine::Fields& f) {
    f("StandardDeltaTimeMultiplier", StandardDeltaTimeMultiplier)(
        "TransitionDeltaTimeMultiplier", TransitionDeltaTimeMultiplier)("SimulationSpeed", SimulationSpeed)(
        "SoundFX", SoundFX)("FogRateAtStartGame", FogRateAtStartGame)("FogRateAtGamePlay", FogRateAtGamePlay)(
        "NLevelForBonus", NLevelForBonus)("NLevelForGifts", NLevelForGifts)("BonusRewardPerLevel", BonusRewardPerLevel)(
        "BaseCoinGiftReward", BaseCoinGiftReward)("IsHighlightingEnabled", IsHighlightingEnabled)(
        "SelectedObject", SelectedObject)("UnselectedObject", UnselectedObject)(
        "ShowNotGreaterThanLevel", ShowNotGreaterThanLevel)("PositionThreshold", PositionThreshold)(
        "RotationThreshold", RotationThreshold)("TraceObject", TraceObject)("IsCharacterEnabled", IsCharacterEnabled)(
        "ShotInterval", ShotInterval);
}

const SoundData& GamePlayVariablesEditor::GetSoundDataRandom() const {
    assert(!SoundFX.empty() && "GamePlay.SoundFX is empty");
    return SoundFX[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(SoundFX.size())))];
}

void VisualFXData::Describe(engine::Fields& f) { f("Description", Description)("VFXPrefab", VFXPrefab); }

void LevelsVariablesEditor::Describe(engine::Fields& f) {
    f("GenerationMode", GenerationMode)("UseLevelTutorial", UseLevelTutorial)(
        "TutorialLevelPrefab", TutorialLevelPrefab)("BonusLevelPrefabs", BonusLevelPrefabs)(
        "LevelPrefabs", LevelPrefabs)("VisualFX", VisualFX);
}

const VisualFXData& LevelsVariablesEditor::GetVFXData(std::string_view description) const {
    assert(!VisualFX.empty() && "Levels.VisualFX is empty");
    const auto match = std::find_if(VisualFX.begin(), VisualFX.end(),
                                    [&](const VisualFXData& d) { return d.Description == description; });
    if (match != VisualFX.end()) return *match;
    engine::Log::Error("We cannot find the match for vfx description");
    return VisualFX.front();
}

void HUDVariablesEditor::Describe(engine::Fields& f) {
    f("FadingInSpeed", FadingInSpeed)("FadingOutSpeed", FadingOutSpeed)("TransitionInSpeed", TransitionInSpeed)(
        "TransitionOutSpeed", TransitionOutSpeed)("ScaleInSpeed", ScaleInSpeed)("ScaleOutSpeed", ScaleOutSpeed)(
        "MaxBulletToShow", MaxBulletToShow)("ShowLevelId", ShowLevelId)("FlatteringMessages", FlatteringMessages)(
        "StartMessages", StartMessages)("NoThanksBtnDelay", NoThanksBtnDelay)(
        "ContinueOfferDuration", ContinueOfferDuration);
}

void PlayerVariablesEditor::Describe(engine::Fields& f) {
    f("PlayerPrefabs", PlayerPrefabs)("BallsPrefabs", BallsPrefabs);
}

void CameraTransformData::Describe(engine::Fields& f) {
    f("CameraRotation", CameraRotation)("CameraPosition", CameraPosition)("RootPosition", RootPosition)(
        "RootRotation", RootRotation)("CameraFieldOfView", CameraFieldOfView);
}

void CameraVariablesEditor::Describe(engine::Fields& f) {
    f("EdgePan", EdgePan)("CameraMoveTime", CameraMoveTime)("RotationsPerMinute", RotationsPerMinute)(
        "PreStartGameCameraIndex", PreStartGameCameraIndex)("StartGameCameraIndex", StartGameCameraIndex)(
        "GameplayCameraIndex", GameplayCameraIndex)("TransitionEase", TransitionEase)(
        "m_TransformDatas", m_TransformDatas)("m_CameraIndex", m_CameraIndex);
}

const CameraTransformData& CameraVariablesEditor::TransformData() {
    assert(!m_TransformDatas.empty() && "Camera.m_TransformDatas is empty");
    m_CameraIndex = std::clamp(m_CameraIndex, 0, static_cast<int>(m_TransformDatas.size()) - 1);
    return m_TransformDatas[static_cast<std::size_t>(m_CameraIndex)];
}

const CameraTransformData& CameraVariablesEditor::GetCameraTransformData(int index) const {
    assert(index >= 0 && index < static_cast<int>(m_TransformDatas.size()) && "camera pose index out of range");
    return m_TransformDatas[static_cast<std::size_t>(index)];
}

std::string ResolutionData::NameLabel() const {
    return engine::Text::ToText(Width) + ", " + engine::Text::ToText(Height) + ", " + engine::Text::ToText(DPI);
}

std::string ResolutionData::ToText() const { return Name + " " + NameLabel(); }

void ResolutionData::Describe(engine::Fields& f) { f("Name", Name)("Width", Width)("Height", Height)("DPI", DPI); }

const ResolutionData* ResolutionsData::GetResolutionData(int width, int height) const {
    for (const ResolutionData& r : m_ResolutionDatas)
        if ((r.Width == width && r.Height == height) || (r.Width == height && r.Height == width)) return &r;
    return nullptr;
}

void ResolutionsData::Describe(engine::Fields& f) {
    f("m_ResolutionDatas", m_ResolutionDatas)("IsDebugEnabled", IsDebugEnabled);
}

void GameConfig::Describe(engine::Fields& f) {
    DescribeSection(f, "Debug", Debug);
    DescribeSection(f, "Input", Input);
    DescribeSection(f, "GamePlay", GamePlay);
    DescribeSection(f, "Levels", Levels);
    DescribeSection(f, "HUD", HUD);
    DescribeSection(f, "Player", Player);
    DescribeSection(f, "Camera", Camera);
    DescribeSection(f, "ResolutionsData", ResolutionsData);
}

namespace {

/// A template list the game indexes into: it must hold at least one entry, and every entry must load.
void checkTemplates(std::vector<std::string>& problems, std::string_view field,
                    const std::vector<engine::TemplateRef>& list) {
    if (list.empty()) problems.push_back(std::string(field) + ": the list is empty");
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!list[i])
            problems.push_back(std::string(field) + "[" + std::to_string(i) + "]: no template at '" + list[i].Path +
                               "'");
}

}  // namespace

std::vector<std::string> GameConfig::Problems() const {
    std::vector<std::string> problems;
    if (Levels.UseLevelTutorial) checkTemplates(problems, "Levels.TutorialLevelPrefab", Levels.TutorialLevelPrefab);
    checkTemplates(problems, "Levels.BonusLevelPrefabs", Levels.BonusLevelPrefabs);
    checkTemplates(problems, "Levels.LevelPrefabs", Levels.LevelPrefabs);
    checkTemplates(problems, "Player.PlayerPrefabs", Player.PlayerPrefabs);
    checkTemplates(problems, "Player.BallsPrefabs", Player.BallsPrefabs);
    if (GamePlay.SoundFX.empty()) problems.emplace_back("GamePlay.SoundFX: the list is empty");
    if (std::none_of(Levels.VisualFX.begin(), Levels.VisualFX.end(),
                     [](const VisualFXData& d) { return d.Description == "ImpactGround"; }))
        problems.emplace_back("Levels.VisualFX: no entry is described \"ImpactGround\"");
    if (GamePlay.NLevelForBonus < 1)
        problems.push_back("GamePlay.NLevelForBonus: must be 1 or more, is " + ToText(GamePlay.NLevelForBonus));
    if (GamePlay.NLevelForGifts < 1)
        problems.push_back("GamePlay.NLevelForGifts: must be 1 or more, is " + ToText(GamePlay.NLevelForGifts));
    if (Camera.StartGameCameraIndex < 0 || Camera.StartGameCameraIndex >= static_cast<int>(Camera.m_TransformDatas.size()))
        problems.push_back("Camera.StartGameCameraIndex: no pose " + ToText(Camera.StartGameCameraIndex) + " among " +
                           ToText(static_cast<int>(Camera.m_TransformDatas.size())) + " in Camera.m_TransformDatas");
    for (std::string& p : problems) p = AssetPath() + ": " + p;
    return problems;
}

std::vector<std::string> GameConfig::StartupProblems() {
    const GameConfig* config = Instance();
    if (!config) return {"no GameConfig asset (a JSON file with \"$type\": \"GameConfig\") under the asset folder"};
    return config->Problems();
}

}  // namespace Project::Core
