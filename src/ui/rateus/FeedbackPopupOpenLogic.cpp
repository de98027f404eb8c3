/*
 * Decides whether a prompt opens on the current level and remembers that level in the preference
 * store, so asking again on it gives false. A true answer is therefore also a write.
 */
#include "ui/rateus/FeedbackPopupOpenLogic.h"

#include <algorithm>

#include "core/Managers.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/prefs/PreferenceStore.h"
#include "state/StorageKeys.h"
#include "state/StorageManager.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_CONFIG_ASSET(FeedbackPopupOpenBasicLogic);

void FeedbackPopupOpenBasicLogic::Describe(engine::Fields& f) { f("OpenOnLevels", OpenOnLevels, {1, 1'000'000}); }

int FeedbackPopupOpenBasicLogic::m_LastLevelShown() {
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    return store ? store->GetInt(StorageKeys::FeedbackPopupLastLevelShown, 0) : 0;
}

void FeedbackPopupOpenBasicLogic::setLastLevelShown(int i_Level) {
    if (engine::PreferenceStore* store = engine::PreferenceStore::Current())
        store->SetInt(StorageKeys::FeedbackPopupLastLevelShown, i_Level);
}

bool FeedbackPopupOpenBasicLogic::ShouldOpen() {
    const StorageManager* storage = Managers::Instance()->Storage.Get();
    if (!storage) return false;
    const int level = storage->CurrentLevel();
    if (std::find(OpenOnLevels.begin(), OpenOnLevels.end(), level) == OpenOnLevels.end()) return false;
    // Only the latest level is remembered. With levels 5 and 10 listed, visits to 5, 5, 10, 5
    // answer true, false, true, true.
    if (m_LastLevelShown() == level) return false;
    setLastLevelShown(level);
    return true;
}

}  // namespace TessalySDKSlim
