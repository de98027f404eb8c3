#include "platform/audio/AudioClip.h"

#include "platform/assets/Fields.h"

namespace engine {

Fields& DescribeClip(Fields& f, std::string_view key, AudioClipPtr& clip) {
    const std::string before = clip ? clip->Name : std::string();
    std::string name = before;
    f(key, name);
    if (f.GetMode() != Fields::Mode::Read || name == before) return f;
    if (name.empty())
        clip = nullptr;
    else if (AudioClipPtr found = AudioClips::Find(name))
        clip = std::move(found);
    else
        f.Error(key, "no audio clip named '" + name + "'");
    return f;
}

}  // namespace engine
