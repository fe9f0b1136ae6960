#pragma once

// The analytics service: level start, complete and fail, and custom events with named values.
// The world holds the one in use (engine.world().analytics()); a silent one unless set.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

using AnalyticsValue = std::variant<std::int64_t, double, bool, std::string>;
using AnalyticsParams = std::map<std::string, AnalyticsValue>;

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void levelStart(int level) = 0;
    virtual void levelComplete(int level) = 0;
    virtual void levelFail(int level) = 0;
    virtual void custom(const std::string& name, const AnalyticsParams& params) = 0;

    // A service that drops every event.
    static Analytics& silent();
};

// Keeps every event as a line of text; for tests.
class RecordingAnalytics final : public Analytics {
public:
    void levelStart(int level) override;
    void levelComplete(int level) override;
    void levelFail(int level) override;
    void custom(const std::string& name, const AnalyticsParams& params) override;
    std::vector<std::string> events;
};

}  // namespace engine
