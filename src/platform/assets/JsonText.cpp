#include "platform/assets/JsonText.h"

#include <vector>

namespace engine {

namespace {

constexpr std::size_t k_ExcerptLength = 80;

/// Follows the parser as a JSON path ("GamePlay.SoundFX[2].MaxValue"), so that a fault the parser
/// reports without a position can be placed, and stops the parse where the nesting is too deep.
class PathTracker {
public:
    struct TooDeep {
        std::string Path;
    };

    bool operator()(int depth, Json::parse_event_t event, const Json& parsed) {
        using Event = Json::parse_event_t;
        switch (event) {
            case Event::object_start:
            case Event::array_start:
                if (depth >= k_MaxJsonDepth) throw TooDeep{Path()};
                m_Frames.push_back({event == Event::array_start, 0, std::nullopt});
                break;
            case Event::key:
                m_Frames.back().Key = parsed.get<std::string>();
                break;
            case Event::object_end:
            case Event::array_end:
                m_Frames.pop_back();
                elementDone();
                break;
            case Event::value:
                elementDone();
                break;
        }
        return true;
    }

    /// Where the parser is: the key or index of the value being read, in every enclosing container.
    std::string Path() const {
        std::string path;
        for (const Frame& f : m_Frames) {
            if (f.IsArray)
                path += "[" + std::to_string(f.Next) + "]";
            else if (f.Key)
                path += (path.empty() ? "" : ".") + *f.Key;
        }
        return path;
    }

private:
    struct Frame {
        bool IsArray;
        /// Arrays: the index of the element being read.
        std::size_t Next;
        /// Objects: the key of the value being read.
        std::optional<std::string> Key;
    };

    void elementDone() {
        if (!m_Frames.empty() && m_Frames.back().IsArray) ++m_Frames.back().Next;
    }

    std::vector<Frame> m_Frames;
};

std::string placed(const std::string& path, const std::string& message) {
    return path.empty() ? message : path + ": " + message;
}

}  // namespace

JsonParse ParseJson(std::string_view text) {
    PathTracker tracker;
    try {
        return {Json::parse(text, [&tracker](int depth, Json::parse_event_t event,
                                             Json& parsed) { return tracker(depth, event, parsed); }),
                {}};
    } catch (const PathTracker::TooDeep& deep) {
        return {std::nullopt, placed(deep.Path, "nested more than " + std::to_string(k_MaxJsonDepth) + " levels deep")};
    } catch (const Json::parse_error& e) {
        return {std::nullopt, "malformed JSON: " + JsonErrorMessage(e)};
    } catch (const Json::exception& e) {
        return {std::nullopt, placed(tracker.Path(), JsonErrorMessage(e))};
    }
}

std::string JsonExcerpt(const Json& value) {
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() <= k_ExcerptLength) return text;
    std::size_t cut = k_ExcerptLength - 3;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a UTF-8 letter
    return text.substr(0, cut) + "...";
}

std::string JsonErrorMessage(const Json::exception& e) {
    std::string_view text = e.what();
    if (const std::size_t tagEnd = text.find("] "); tagEnd != std::string_view::npos) text.remove_prefix(tagEnd + 2);
    return std::string(text);
}

}  // namespace engine
