#pragma once
// AdConfiguration: one promoted game of the cross-promotion panel, a configuration asset:
//
//     {"$type": "AdConfiguration", "AndroidAppID": "com.example.game", "VideoClip": "video/promo_1.mp4", ...}
//
// The store link is built from the Android id on every platform; the iOS id is passed along unused.
#include <string>

#include "platform/assets/ConfigAsset.h"

namespace TessalySDKSlim {

class AdConfiguration : public engine::ConfigAsset {
    DEFLECT_CONFIG_ASSET(AdConfiguration)

public:
    bool IOS = false;  // available on iOS; nothing reads it
    std::string IOSAppID;
    bool Android = false;  // available on Android; nothing reads it
    std::string AndroidAppID;
    /// The promotion video: an asset path under the content folder.
    std::string VideoClip;

    void Describe(engine::Fields& f) override;
};

}  // namespace TessalySDKSlim
