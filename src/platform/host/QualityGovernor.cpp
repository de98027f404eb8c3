/*
 * Collects frame times in batches and lowers the quality level one step when a batch's median
 * exceeds the budget.
 */
#include "platform/host/QualityGovernor.h"

#include <algorithm>

namespace engine {

bool QualityGovernor::AddFrame(double seconds) {
    if (m_Level == QualityLevel::Low) return false;  // nothing left to give up
    m_Window.push_back(seconds);
    if (static_cast<int>(m_Window.size()) < k_WindowFrames) return false;
    const auto middle = m_Window.begin() + k_WindowFrames / 2;
    // A few long hitches barely move the median, unlike a mean.
    std::nth_element(m_Window.begin(), middle, m_Window.end());
    const bool slow = *middle > k_BudgetSeconds;
    m_Window.clear();
    if (!slow) return false;
    m_Level = static_cast<QualityLevel>(static_cast<int>(m_Level) - 1);
    return true;
}

}  // namespace engine
