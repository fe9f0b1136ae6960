#pragma once

// Application services the game calls: quitting, the development flag, keeping the screen on,
// the screen size, and the analytics service.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class App {
public:
    // Ends the loop after the current frame (the quit notices run first).
    static void requestQuit();
    static bool developmentBuild();
    static void setDevelopmentBuild(bool on);
    // Never let the display sleep while on; back to the system setting when off.
    static void keepScreenOn(bool on);
    static bool screenKeptOn();
    static int screenWidth();
    static int screenHeight();
};

using AnalyticsValue = std::variant<std::int64_t, double, bool, std::string>;
using AnalyticsParams = std::map<std::string, AnalyticsValue>;

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void levelStart(int level) = 0;
    virtual void levelComplete(int level) = 0;
    virtual void levelFail(int level) = 0;
    virtual void custom(const std::string& name, const AnalyticsParams& params) = 0;

    // The service in use: a silent one unless another is set. The caller keeps ownership.
    static Analytics& current();
    static void setCurrent(Analytics* service);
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
