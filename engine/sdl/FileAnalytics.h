#pragma once

// The desktop's analytics service: each event is appended to a file as one JSON line. A record is
// written whole or not at all: a write that fails part-way is cut back off, and a torn last line
// left by an earlier run is dropped when the file is opened. The file is opened without following
// a link and must be a regular file. The first failure is logged, later ones are not.

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "engine/core/Analytics.h"

namespace engine {

class FileAnalytics final : public Analytics {
public:
    explicit FileAnalytics(std::filesystem::path file) : _file(std::move(file)) {}
    ~FileAnalytics() override;
    FileAnalytics(const FileAnalytics&) = delete;
    FileAnalytics& operator=(const FileAnalytics&) = delete;

    void levelStart(int level) override;
    void levelComplete(int level) override;
    void levelFail(int level) override;
    void custom(const std::string& name, const AnalyticsParams& params) override;
    const std::filesystem::path& file() const { return _file; }

private:
    void append(const std::string& line);
    bool open();
    // Cuts the file after its last line break; false when that fails.
    bool dropTornEnd();
    bool cutTo(off_t keep, off_t size);
    void failed(const std::string& reason);

    std::filesystem::path _file;
    int _fd = -1;
    bool _mayBeTorn = false;  // a write failed and could not be cut back off
    bool _failureLogged = false;
};

}  // namespace engine
