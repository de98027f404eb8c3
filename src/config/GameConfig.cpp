/*
 * Ties the authored JSON fields to the config structs, answers lookups into their lists, and
 * reports what would keep the game from running. GameConfig::Describe passes each section through
 * DescribeSection to that section's own Describe, which names the fields and their allowed ranges.
 * StartupProblems then finds the asset and returns its Problems, which join the base class's
 * findings with checks across lists and indices. The lookups assert their preconditions instead of
 * handling them, so those checks belong before play.
 */
#include "config/GameConfig.h"

#include <algorithm>
#include <cassert>

#include "config/ConfigSections.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Template.h"
#include "platform/random/Random.h"
#include "platform/text/Text.h"

namespace Project::Core {

DEFLECT_REGISTER_CONFIG_ASSET(GameConfig);

// Before any template loads, so that templates can name the game's layers.
[[maybe_unused]] static const bool s_LayerNamesRegistered = [] {
    // The name table is defined in the header included above, so it is built before this
    // initialiser runs. Default is skipped, which leaves Ball 10, Dynamics 11 and Gift 20 to
    // register; a new layer needs an entry in that table to be picked up here.
    for (const auto& [layer, name] : engine::EnumNames<eLayers>)
        if (layer != eLayers::Default) engine::RegisterLayerName(name, static_cast<int>(layer));
    return true;
}();

using engine::Text::ToText;

using engine::Range;

// The values each number may take: wide enough for any tuning, narrow enough that coin sums, waits,
// loops and divisions stay sound. A value outside its range stops the start-up (Problems).
constexpr Range<float> k_Seconds{0, 60};
constexpr Range<float> k_FrameTimeMultiplier{0, 100};
constexpr Range<float> k_FogDensity{0, 1};
constexpr Range<float> k_Volume{0, 1};
constexpr Range<float> k_OutlineWidth{0, 100};
constexpr Range<float> k_SceneUnits{-1000, 1000};
constexpr Range<float> k_Degrees{-3600, 3600};
constexpr Range<int> k_Coins{0, 10'000};
// Starts at 1 because bonus and gift levels are multiples of the interval, and a remainder by 0 is
// undefined.
constexpr Range<int> k_LevelInterval{1, 10'000};
// A coarse limit that knows nothing of the pose list's length; Problems compares
// StartGameCameraIndex with the real size.
constexpr Range<int> k_PoseIndex{0, 1000};

void DebugVariablesEditor::Describe(engine::Fields& f) { f("GodMode", GodMode); }

// DragSensitivity multiplies pointer movement, so its lower limit of 0.01 keeps an authored value
// from cancelling every drag.
void InputVariablesEditor::Describe(engine::Fields& f) {
    f("TouchUpWindowTime", TouchUpWindowTime, k_Seconds)("DragSensitivity", DragSensitivity, {0.01f, 100})(
        "Type", Type);
}

void SoundData::Describe(engine::Fields& f) {
    f("Description", Description)("AudioClip", AudioClip)("MaxValue", MaxValue, k_Volume)("MinValue", MinValue,
                                                                                           k_Volume);
}

void OutlineWidthAndColor::Describe(engine::Fields& f) { f("Color", Color)("Width", Width, k_OutlineWidth); }

void GamePlayVariablesEditor::Describe(engine::Fields& f) {
    f("StandardDeltaTimeMultiplier", StandardDeltaTimeMultiplier, k_FrameTimeMultiplier);
    f("TransitionDeltaTimeMultiplier", TransitionDeltaTimeMultiplier, k_FrameTimeMultiplier);
    // No gravity leaves every ball floating: no level could be won.
    f("SimulationSpeed", SimulationSpeed, {0.1f, 10});
    f("SoundFX", SoundFX)("FogRateAtStartGame", FogRateAtStartGame, k_FogDensity);
    f("FogRateAtGamePlay", FogRateAtGamePlay, k_FogDensity);
    // An interval of 1 makes every level a bonus level, or opens the reward window after every
    // level.
    f("NLevelForBonus", NLevelForBonus, k_LevelInterval)("NLevelForGifts", NLevelForGifts, k_LevelInterval);
    f("BonusRewardPerLevel", BonusRewardPerLevel, k_Coins)("BaseCoinGiftReward", BaseCoinGiftReward, k_Coins);
    f("IsHighlightingEnabled", IsHighlightingEnabled)("SelectedObject", SelectedObject);
    f("UnselectedObject", UnselectedObject)("ShowNotGreaterThanLevel", ShowNotGreaterThanLevel, {0, 1'000'000});
    // PositionThreshold is compared with a squared distance: 0.25 snaps within 0.5 units, and the
    // limit of 100 means 10 units. Two rotations are never more than 180 degrees apart.
    f("PositionThreshold", PositionThreshold, {0, 100})("RotationThreshold", RotationThreshold, {0, 180});
    f("TraceObject", TraceObject)("IsCharacterEnabled", IsCharacterEnabled);
    // The lower limit of 0.05 seconds caps constant shooting at 20 shots a second.
    f("ShotInterval", ShotInterval, {0.05f, 60});
}

// With three sounds the draw is Range(0, 3), so it relies on the upper end being excluded. The
// assert disappears when NDEBUG is defined; Problems is what reports an empty list at start-up.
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

// The comparison is exact, including case, and the first of several equal descriptions wins. A
// description that is not found still yields a usable entry, so a misspelt name shows up as the
// wrong effect plus an error line. The reference points into VisualFX and lasts as long as that
// list is unchanged.
const VisualFXData& LevelsVariablesEditor::GetVFXData(std::string_view description) const {
    assert(!VisualFX.empty() && "Levels.VisualFX is empty");
    const auto match = std::find_if(VisualFX.begin(), VisualFX.end(),
                                    [&](const VisualFXData& d) { return d.Description == description; });
    if (match != VisualFX.end()) return *match;
    engine::Log::Error("We cannot find the match for vfx description");
    return VisualFX.front();
}

// The fields named Speed share the range used for seconds, 0 to 60.
void HUDVariablesEditor::Describe(engine::Fields& f) {
    f("FadingInSpeed", FadingInSpeed, k_Seconds)("FadingOutSpeed", FadingOutSpeed, k_Seconds);
    f("TransitionInSpeed", TransitionInSpeed, k_Seconds)("TransitionOutSpeed", TransitionOutSpeed, k_Seconds);
    f("ScaleInSpeed", ScaleInSpeed, k_Seconds)("ScaleOutSpeed", ScaleOutSpeed, k_Seconds);
    // Each marker is an object made whenever the level map is drawn.
    f("MaxBulletToShow", MaxBulletToShow, {0, 50})("ShowLevelId", ShowLevelId);
    f("FlatteringMessages", FlatteringMessages)("StartMessages", StartMessages);
    f("NoThanksBtnDelay", NoThanksBtnDelay, k_Seconds)("ContinueOfferDuration", ContinueOfferDuration, k_Seconds);
}

void PlayerVariablesEditor::Describe(engine::Fields& f) {
    f("PlayerPrefabs", PlayerPrefabs)("BallsPrefabs", BallsPrefabs);
}

void CameraTransformData::Describe(engine::Fields& f) {
    f("CameraRotation", CameraRotation, k_Degrees)("CameraPosition", CameraPosition, k_SceneUnits);
    f("RootPosition", RootPosition, k_SceneUnits)("RootRotation", RootRotation, k_Degrees);
    // A perspective view needs an angle strictly between 0 and 180 degrees: the tangent of half
    // the angle is 0 at one end and unbounded at the other.
    f("CameraFieldOfView", CameraFieldOfView, {1, 179});
}

void CameraVariablesEditor::Describe(engine::Fields& f) {
    f("EdgePan", EdgePan, k_SceneUnits)("CameraMoveTime", CameraMoveTime, k_Seconds);
    // Negative values are accepted, so the rotation can go either way.
    f("RotationsPerMinute", RotationsPerMinute, {-1000, 1000});
    f("PreStartGameCameraIndex", PreStartGameCameraIndex, k_PoseIndex);
    f("StartGameCameraIndex", StartGameCameraIndex, k_PoseIndex)("GameplayCameraIndex", GameplayCameraIndex, k_PoseIndex);
    // Clamped into the pose list when used.
    f("TransitionEase", TransitionEase)("m_TransformDatas", m_TransformDatas)("m_CameraIndex", m_CameraIndex);
}

// Not const, because the clamped index is written back: with three poses, 5 becomes 2 and stays 2,
// and -4 becomes 0.
const CameraTransformData& CameraVariablesEditor::TransformData() {
    // Has to hold before the clamp: an empty list would give it the bounds 0 and -1, and
    // std::clamp is undefined when the upper bound is below the lower.
    assert(!m_TransformDatas.empty() && "Camera.m_TransformDatas is empty");
    m_CameraIndex = std::clamp(m_CameraIndex, 0, static_cast<int>(m_TransformDatas.size()) - 1);
    return m_TransformDatas[static_cast<std::size_t>(m_CameraIndex)];
}

// Unlike TransformData, this neither clamps nor changes the selected pose, so the caller must
// bring a valid index.
const CameraTransformData& CameraVariablesEditor::GetCameraTransformData(int index) const {
    assert(index >= 0 && index < static_cast<int>(m_TransformDatas.size()) && "camera pose index out of range");
    return m_TransformDatas[static_cast<std::size_t>(index)];
}

// The calls are qualified because the member ToText() hides the namespace-level name inside this
// struct. A width of 1080, a height of 1920 and a DPI of 326 give "1080, 1920, 326".
std::string ResolutionData::NameLabel() const {
    return engine::Text::ToText(Width) + ", " + engine::Text::ToText(Height) + ", " + engine::Text::ToText(DPI);
}

std::string ResolutionData::ToText() const { return Name + " " + NameLabel(); }

void ResolutionData::Describe(engine::Fields& f) {
    f("Name", Name)("Width", Width, {0, 100'000})("Height", Height, {0, 100'000})("DPI", DPI, {0, 10'000});
}

// DPI plays no part in the match. A 1920 x 1080 query finds an entry of 1080 x 1920, and a later
// entry of the same size is never reached. The pointer refers to an element of the list, so
// changing the list can invalidate it.
const ResolutionData* ResolutionsData::GetResolutionData(int width, int height) const {
    for (const ResolutionData& r : m_ResolutionDatas)
        if ((r.Width == width && r.Height == height) || (r.Width == height && r.Height == width)) return &r;
    return nullptr;
}

void ResolutionsData::Describe(engine::Fields& f) {
    f("m_ResolutionDatas", m_ResolutionDatas)("IsDebugEnabled", IsDebugEnabled);
}

// The strings are the section names in the asset. A new section needs a line here, or it is
// neither read nor reported as missing.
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
    // An empty list gives this one line, as the loop below then has nothing to visit. Both
    // messages put the field name before ": ", which Problems relies on to spot duplicates.
    if (list.empty()) problems.push_back(std::string(field) + ": the list is empty");
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!list[i])
            problems.push_back(std::string(field) + "[" + std::to_string(i) + "]: no template at '" + list[i].Path +
                               "'");
}

}  // namespace

std::vector<std::string> GameConfig::Problems() const {
    std::vector<std::string> problems;
    // The tutorial list matters just when the tutorial is on; with it off, an empty or broken list
    // does not hold up the start.
    if (Levels.UseLevelTutorial) checkTemplates(problems, "Levels.TutorialLevelPrefab", Levels.TutorialLevelPrefab);
    checkTemplates(problems, "Levels.BonusLevelPrefabs", Levels.BonusLevelPrefabs);
    checkTemplates(problems, "Levels.LevelPrefabs", Levels.LevelPrefabs);
    checkTemplates(problems, "Player.PlayerPrefabs", Player.PlayerPrefabs);
    checkTemplates(problems, "Player.BallsPrefabs", Player.BallsPrefabs);
    if (GamePlay.SoundFX.empty()) problems.emplace_back("GamePlay.SoundFX: the list is empty");
    // Finding this entry also proves that VisualFX is not empty, which GetVFXData requires.
    if (std::none_of(Levels.VisualFX.begin(), Levels.VisualFX.end(),
                     [](const VisualFXData& d) { return d.Description == "ImpactGround"; }))
        problems.emplace_back("Levels.VisualFX: no entry is described \"ImpactGround\"");
    // Repeats the lower limit of k_LevelInterval because a range is applied to authored values,
    // while a field or section left out keeps its construction value of 0.
    if (GamePlay.NLevelForBonus < 1)
        problems.push_back("GamePlay.NLevelForBonus: must be 1 or more, is " + ToText(GamePlay.NLevelForBonus));
    if (GamePlay.NLevelForGifts < 1)
        problems.push_back("GamePlay.NLevelForGifts: must be 1 or more, is " + ToText(GamePlay.NLevelForGifts));
    // This covers an empty pose list too: with size 0, even index 0 is reported.
    if (Camera.StartGameCameraIndex < 0 || Camera.StartGameCameraIndex >= static_cast<int>(Camera.m_TransformDatas.size()))
        problems.push_back("Camera.StartGameCameraIndex: no pose " + ToText(Camera.StartGameCameraIndex) + " among " +
                           ToText(static_cast<int>(Camera.m_TransformDatas.size())) + " in Camera.m_TransformDatas");
    // The base class's findings go in first, so that they win over a line below about the same
    // field.
    std::vector<std::string> all = ConfigAsset::Problems();
    for (const std::string& p : problems) {
        std::string line = AssetPath() + ": " + p;
        // A field whose authored value was refused for its range is named once, by that refusal.
        const std::string field = line.substr(0, line.find(": ", AssetPath().size() + 2) + 2);
        // The prefix runs through the second ": ", as in "assets/GameConfig.json:
        // GamePlay.NLevelForBonus: ". Keeping that separator stops a field from matching a longer
        // name or an indexed entry such as "Levels.LevelPrefabs[2]". Every message added above
        // therefore needs ": " after its field; without it, find returns npos, the sum wraps to 1
        // and the prefix shrinks to one character.
        if (std::none_of(all.begin(), all.end(), [&](const std::string& a) { return a.starts_with(field); }))
            all.push_back(std::move(line));
    }
    return all;
}

std::vector<std::string> GameConfig::StartupProblems() {
    const GameConfig* config = Instance();
    // A missing asset comes back as an ordinary problem line, so the caller needs no separate null
    // case.
    if (!config) return {"no GameConfig asset (a JSON file with \"$type\": \"GameConfig\") under the asset folder"};
    return config->Problems();
}

}  // namespace Project::Core
