#pragma once
// SingletonConfigAsset<T>: access to the one configuration asset of type T, loaded by type from the
// asset store on first use and kept for the rest of the run.
//
// More than one asset of the type: the first is used, after an error line. None: an error line and
// no value; callers must then go on with their own defaults.
#include <memory>

#include "platform/assets/ConfigAsset.h"

namespace TessalySDKSlim {

template <class T>
class SingletonConfigAsset : public engine::ConfigAsset {
public:
    /// The asset, or nullptr when the store has none of the type.
    static T* Instance();
    /// Forgets the asset found, so the next Instance() loads again (after the store changed).
    static void ClearInstance() { s_Instance.reset(); }

private:
    static inline std::shared_ptr<T> s_Instance;
};

}  // namespace TessalySDKSlim
