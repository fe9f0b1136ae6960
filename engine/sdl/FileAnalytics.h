#pragma once

// The desktop's analytics service: each event is appended to a file as one JSON line.

#include <filesystem>

#include "engine/core/Analytics.h"

namespace engine {

class FileAnalytics final : public Analytics {
public:
    explicit FileAnalytics(std::filesystem::path file) : _file(std::move(file)) {}
    void levelStart(int level) override;
    void levelComplete(int level) override;
    void levelFail(int level) override;
    void custom(const std::string& name, const AnalyticsParams& params) override;
    const std::filesystem::path& file() const { return _file; }

private:
    void append(const std::string& line);
    std::filesystem::path _file;
};

}  // namespace engine
