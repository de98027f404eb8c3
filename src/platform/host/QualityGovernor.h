#pragma once
// QualityGovernor: picks the drawing quality from measured frame times.
//
// It starts at a level (High on a first launch) and looks at the frames in windows of
// k_WindowFrames: when a window's median is over the 60 fps budget, it steps one level down and
// starts a new window. It never steps up, so it cannot swing between levels; the level it settles
// at is the one the game keeps for the next launch. The median lets a load or a hitch pass.
#include <vector>

#include "platform/render/RenderQuality.h"

namespace engine {

class QualityGovernor {
public:
    static constexpr int k_WindowFrames = 60;
    /// A 60 fps frame, with room for the jitter of a frame held to vsync.
    static constexpr double k_BudgetSeconds = 1.1 / 60;

    explicit QualityGovernor(QualityLevel start = QualityLevel::High) : m_Level(start) {}

    /// Notes how long one drawn frame took; true when that stepped the level down.
    bool AddFrame(double seconds);
    QualityLevel Level() const { return m_Level; }

private:
    QualityLevel m_Level;
    std::vector<double> m_Window;
};

}  // namespace engine
