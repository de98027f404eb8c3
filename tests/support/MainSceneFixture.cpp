#include "support/MainSceneFixture.h"

#include "core/GameStartup.h"

namespace test {

MainSceneFixture::MainSceneFixture() {
    UseAssets(engine::AssetStore::DefaultRoot());
    UseHost();
    UseDesktopSdks();
}

void MainSceneFixture::StartMainScene() {
    std::string error;
    ASSERT_TRUE(TessalySDKSlim::StartGame(GetScene(), &error)) << error;
}

}  // namespace test
