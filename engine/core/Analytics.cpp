/*
 * Provides two analytics services, one that ignores each call and one that turns it into a line of
 * text appended to a list in call order. Custom values pass through a variant visitor that picks
 * the text form by the type held.
 */
#include "engine/core/Analytics.h"

namespace engine {

namespace {
class SilentAnalytics final : public Analytics {
public:
    void levelStart(int) override {}
    void levelComplete(int) override {}
    void levelFail(int) override {}
    void custom(const std::string&, const AnalyticsParams&) override {}
};

std::string text(const AnalyticsValue& v) {
    struct Visitor {
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        // to_string writes six decimals, so 0.5 becomes 0.500000.
        std::string operator()(double d) const { return std::to_string(d); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, v);
}
}  // namespace

Analytics& Analytics::silent() {
    static SilentAnalytics service;
    return service;
}

void RecordingAnalytics::levelStart(int level) { events.push_back("levelStart " + std::to_string(level)); }
void RecordingAnalytics::levelComplete(int level) { events.push_back("levelComplete " + std::to_string(level)); }
void RecordingAnalytics::levelFail(int level) { events.push_back("levelFail " + std::to_string(level)); }
void RecordingAnalytics::custom(const std::string& name, const AnalyticsParams& params) {
    std::string line = "custom " + name;
    // The map iterates in key order, not the caller's: item=hat and cost=5 sent with "buy" give
    // "custom buy cost=5 item=hat".
    for (const auto& [key, value] : params) line += " " + key + "=" + text(value);
    events.push_back(line);
}

}  // namespace engine
