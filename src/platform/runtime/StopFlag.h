#pragma once
// StopFlag: asks work that runs elsewhere to stop. Copies share one flag: the owner keeps one, hands
// one to the work, and the work looks at it now and then.
#include <atomic>
#include <memory>

namespace engine {

class StopFlag {
public:
    void Request() { m_Stopped->store(true); }
    bool Requested() const { return m_Stopped->load(); }

private:
    std::shared_ptr<std::atomic<bool>> m_Stopped = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace engine
