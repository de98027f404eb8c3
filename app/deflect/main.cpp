#include "platform/log/Log.h"

int main() {
    engine::Log::Info("Deflect");
    return 0;
}
