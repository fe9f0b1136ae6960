/*
 * Keeps, in one state shared by the whole process, the template names by ID and the message keys
 * already reported. Loading fills the names, and messages about an entity look its name up there.
 * A report passes through First, which records its key and lets it through when it is new; Once
 * uses the whole message as the key. MakeRoom prepares keys beforehand, and Forget empties all of
 * it.
 */
#include "data/templates/ContentReport.h"

#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "generated/game/GameComponentsLookup.h"

namespace bix {

namespace {

// Looks a key up by its text, without making a string of it.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};
using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

struct State {
    std::unordered_map<std::int32_t, std::string> names;
    KeySet reported;
    // Reports given room ahead: a first report moves its key's node into `reported`, whose buckets
    // have room for all of them.
    KeySet ahead;
};

State& Reports() {
    static State state;
    return state;
}

}  // namespace

void ContentReport::RememberTemplate(std::int32_t id, std::string_view name) { Reports().names.emplace(id, name); }

void ContentReport::Forget() {
    Reports().names.clear();
    Reports().reported.clear();
    Reports().ahead.clear();
}

// The view points into the stored string, so it must not be kept across Forget.
std::string_view ContentReport::TemplateName(std::int32_t id) {
    const auto found = Reports().names.find(id);
    return found != Reports().names.end() ? std::string_view(found->second) : std::string_view();
}

std::string ContentReport::Describe(const GameEntity& e) {
    if (!e.hasID()) return "an entity without ID";
    const std::string id = "ID " + std::to_string(e.iD()->ID);
    const std::string_view name = TemplateName(e.iD()->ID);
    return name.empty() ? "the entity of " + id + " (no template has it)"
                        : "the entity of template " + std::string(name) + " (" + id + ")";
}

bool ContentReport::First(std::string_view key) {
    State& s = Reports();
    if (s.reported.find(key) != s.reported.end()) return false;
    if (const auto made = s.ahead.find(key); made != s.ahead.end()) {
        // Moving the node takes the key's string along, so nothing is copied.
        s.reported.insert(s.ahead.extract(made));
        return true;
    }
    s.reported.emplace(key);
    return true;
}

void ContentReport::MakeRoom(std::string_view key) {
    State& s = Reports();
    if (s.reported.find(key) != s.reported.end() || s.ahead.find(key) != s.ahead.end()) return;
    s.ahead.emplace(key);
    // Reserves for both sets together: with 5 keys reported and 3 ahead, buckets for 8 are made
    // now, and moving those 3 needs no rehash.
    s.reported.reserve(s.reported.size() + s.ahead.size());
}

void ContentReport::Once(engine::LogLevel level, std::string_view message, const engine::EngineObject* context) {
    if (First(message)) engine::Log::write(level, message, context);
}

void ReportMissingComponent(std::string_view reader, const GameEntity& e, int componentIndex,
                            std::string_view instead) {
    const std::string_view component = GameComponentsLookup::componentNames[static_cast<std::size_t>(componentIndex)];
    // The text names the kind and not the single entity, so a second entity of the same template
    // without the same component gives an equal key and stays silent.
    ContentReport::Once(engine::LogLevel::Warning, std::string(reader) + ": " + ContentReport::Describe(e) +
                                                       " has no " + std::string(component) + "; " +
                                                       std::string(instead));
}

}  // namespace bix
