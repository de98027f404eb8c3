#pragma once
// GameConfig: the game's authored tuning, one configuration asset (assets/GameConfig.json) in
// sections. Read through GameConfig::Instance() on every use; nothing writes it at run time.
//
// Every section exists even when the file leaves it out; a value the file leaves out, or gets wrong
// (reported as an error line naming the file and the JSON path), keeps its construction value:
// numbers 0, flags false, lists empty, ResolutionsData.IsDebugEnabled true.
//
// The game code lives in namespaces named Project::... (a leading underscore followed by a capital
// would make the names reserved in C++).
#include <string>
#include <string_view>
#include <vector>

#include "core/SingletonConfigAsset.h"
#include "platform/assets/Fields.h"
#include "platform/math/Math.h"
#include "platform/tween/Ease.h"

namespace Project::Core {

/// Physics layer numbers; templates name them ("layer": "Dynamics"). Gift: the reward window's 3D scene,
/// seen only by the window's camera.
enum class eLayers : int { Default = 0, Ball = 10, Dynamics = 11, Gift = 20 };
/// Element type of the trigger checks' tag filter; this game names no tags.
enum class eTags : int {};

/// How balls are launched.
enum class InputType : int { TapToThrow = 0, ThrowOnRelease = 1, ConstantShooting = 2 };
/// How the next ordinary level template is chosen.
enum class LevelGeneration : int { Random = 0, Sequencial = 1 };

struct DebugVariablesEditor {
    bool GodMode = false;
    void Describe(engine::Fields& f);
};

struct InputVariablesEditor {
    float TouchUpWindowTime = 0;
    /// Multiplier applied to every pointer movement before it becomes a drag.
    float DragSensitivity = 0;
    InputType Type = InputType::TapToThrow;
    void Describe(engine::Fields& f);
};

/// An impact sound: the clip by name and the volume scale it plays at.
struct SoundData {
    std::string Description;
    std::string AudioClip;
    /// Volume scale when the clip plays.
    float MaxValue = 0;
    float MinValue = 0;
    void Describe(engine::Fields& f);
};

struct OutlineWidthAndColor {
    engine::Color Color;
    float Width = 0;
    void Describe(engine::Fields& f);
};

struct GamePlayVariablesEditor {
    /// Smoothing rate of the camera follow (times the frame time).
    float StandardDeltaTimeMultiplier = 0;
    float TransitionDeltaTimeMultiplier = 0;
    /// Gravity's vertical component is SimulationSpeed x -9.81 at every level load.
    float SimulationSpeed = 0;
    std::vector<SoundData> SoundFX;
    /// Fog density targets before a level starts and while it is played.
    float FogRateAtStartGame = 0;
    float FogRateAtGamePlay = 0;
    /// Every level whose number is a multiple of it is a bonus level.
    int NLevelForBonus = 0;
    /// After every level whose number is a multiple of it the reward window opens.
    int NLevelForGifts = 0;
    /// Coins for a completed level, before the win screen's multiplier.
    int BonusRewardPerLevel = 0;
    /// Coins of the reward window's gift.
    int BaseCoinGiftReward = 0;
    bool IsHighlightingEnabled = false;
    OutlineWidthAndColor SelectedObject;
    OutlineWidthAndColor UnselectedObject;
    /// Up to and including this level obstacles show their target pose and snap to it.
    int ShowNotGreaterThanLevel = 0;
    /// Snap when the squared distance to the target pose is at most this (scene units squared).
    float PositionThreshold = 0;
    /// Snap when the angle to the target rotation is at most this (degrees).
    float RotationThreshold = 0;
    OutlineWidthAndColor TraceObject;
    bool IsCharacterEnabled = false;
    /// Seconds between shots in ConstantShooting mode.
    float ShotInterval = 0;

    /// An entry of SoundFX drawn uniformly; SoundFX must not be empty.
    const SoundData& GetSoundDataRandom() const;
    void Describe(engine::Fields& f);
};

struct VisualFXData {
    std::string Description;
    engine::TemplateRef VFXPrefab;
    void Describe(engine::Fields& f);
};

struct LevelsVariablesEditor {
    LevelGeneration GenerationMode = LevelGeneration::Random;
    /// Level 1 uses TutorialLevelPrefab[0].
    bool UseLevelTutorial = false;
    std::vector<engine::TemplateRef> TutorialLevelPrefab;
    std::vector<engine::TemplateRef> BonusLevelPrefabs;
    std::vector<engine::TemplateRef> LevelPrefabs;
    std::vector<VisualFXData> VisualFX;

    /// The first entry with exactly this description; else entry 0, after an error line. VisualFX must not be empty.
    const VisualFXData& GetVFXData(std::string_view description) const;
    void Describe(engine::Fields& f);
};

struct HUDVariablesEditor {
    float FadingInSpeed = 0;
    float FadingOutSpeed = 0;
    float TransitionInSpeed = 0;
    float TransitionOutSpeed = 0;
    float ScaleInSpeed = 0;
    float ScaleOutSpeed = 0;
    /// Level markers on one page of the level map.
    int MaxBulletToShow = 0;
    bool ShowLevelId = false;
    /// Praise texts; one is shown, upper-cased, when a level is completed.
    std::vector<std::string> FlatteringMessages;
    std::vector<std::string> StartMessages;
    /// Seconds before the decline or restart button is offered.
    float NoThanksBtnDelay = 0;
    /// Seconds the lose screen offers the continue.
    float ContinueOfferDuration = 0;
    void Describe(engine::Fields& f);
};

struct PlayerVariablesEditor {
    std::vector<engine::TemplateRef> PlayerPrefabs;
    /// Element 0 is the ball the launcher fires.
    std::vector<engine::TemplateRef> BallsPrefabs;
    void Describe(engine::Fields& f);
};

/// One camera pose.
struct CameraTransformData {
    engine::Vector3 CameraRotation{0, 0, 0};
    engine::Vector3 CameraPosition{0, 0, 0};
    engine::Vector3 RootPosition{0, 0, 0};
    engine::Vector3 RootRotation{0, 0, 0};
    float CameraFieldOfView = 0;
    void Describe(engine::Fields& f);
};

struct CameraVariablesEditor {
    /// Limit of the camera's sideways offset while following.
    float EdgePan = 0;
    /// Seconds of a pose transition (rotation takes 1.4 times as long).
    float CameraMoveTime = 0;
    float RotationsPerMinute = 0;
    int PreStartGameCameraIndex = 0;
    /// The pose applied when the rig is reset.
    int StartGameCameraIndex = 0;
    int GameplayCameraIndex = 0;
    engine::Ease TransitionEase = engine::Ease::Linear;
    std::vector<CameraTransformData> m_TransformDatas;
    int m_CameraIndex = 0;

    /// The selected pose; clamps m_CameraIndex into the list first (the list must not be empty).
    const CameraTransformData& TransformData();
    /// Pose `index`; an index outside the list is the caller's error.
    const CameraTransformData& GetCameraTransformData(int index) const;
    void Describe(engine::Fields& f);
};

struct ResolutionData {
    std::string Name;
    int Width = 0;
    int Height = 0;
    float DPI = 0;
    /// "Width, Height, DPI".
    std::string NameLabel() const;
    /// Name, a blank, NameLabel.
    std::string ToText() const;
    void Describe(engine::Fields& f);
};

struct ResolutionsData {
    std::vector<ResolutionData> m_ResolutionDatas;
    bool IsDebugEnabled = true;
    /// The first entry of that size, either way round; nullptr when none matches.
    const ResolutionData* GetResolutionData(int width, int height) const;
    void Describe(engine::Fields& f);
};

class GameConfig final : public TessalySDKSlim::SingletonConfigAsset<GameConfig> {
    DEFLECT_CONFIG_ASSET(GameConfig)
public:
    DebugVariablesEditor Debug;
    InputVariablesEditor Input;
    GamePlayVariablesEditor GamePlay;
    LevelsVariablesEditor Levels;
    HUDVariablesEditor HUD;
    PlayerVariablesEditor Player;
    CameraVariablesEditor Camera;
    Project::Core::ResolutionsData ResolutionsData;

    void Describe(engine::Fields& f) override;

    /// What the game cannot run on, one line each naming the field: values outside their range,
    /// template lists that are empty or name missing templates, no SoundFX, no "ImpactGround" effect,
    /// bonus or gift intervals below 1, no camera pose at StartGameCameraIndex.
    std::vector<std::string> Problems() const override;
    /// Problems() of the asset, or why there is none; empty when the game can start.
    static std::vector<std::string> StartupProblems();
};

}  // namespace Project::Core

// Eases are written by name in the asset ("InOutSine").
template <>
inline const std::vector<std::pair<engine::Ease, std::string_view>> engine::EnumNames<engine::Ease> = [] {
    std::vector<std::pair<Ease, std::string_view>> names;
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i)
        names.emplace_back(static_cast<Ease>(i), EaseName(static_cast<Ease>(i)));
    return names;
}();

template <>
inline const std::vector<std::pair<Project::Core::InputType, std::string_view>>
    engine::EnumNames<Project::Core::InputType>{{Project::Core::InputType::TapToThrow, "TapToThrow"},
                                                {Project::Core::InputType::ThrowOnRelease, "ThrowOnRelease"},
                                                {Project::Core::InputType::ConstantShooting, "ConstantShooting"}};

template <>
inline const std::vector<std::pair<Project::Core::LevelGeneration, std::string_view>>
    engine::EnumNames<Project::Core::LevelGeneration>{{Project::Core::LevelGeneration::Random, "Random"},
                                                      {Project::Core::LevelGeneration::Sequencial, "Sequencial"}};

template <>
inline const std::vector<std::pair<Project::Core::eLayers, std::string_view>>
    engine::EnumNames<Project::Core::eLayers>{{Project::Core::eLayers::Default, "Default"},
                                              {Project::Core::eLayers::Ball, "Ball"},
                                              {Project::Core::eLayers::Dynamics, "Dynamics"},
                                              {Project::Core::eLayers::Gift, "Gift"}};
