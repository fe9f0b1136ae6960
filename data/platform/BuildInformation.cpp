#include "data/platform/BuildInformation.h"

#include <memory>

#include "data/storage/PathHelper.h"
#include "engine/core/Log.h"
#include "engine/scene/Assets.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/extensions/FastString.h"

namespace bix {

void AndroiBuildInformationDataLogger::Initialize() { CoroutineHandler::Instance()->startRoutine(CheckBuildStatus()); }

engine::Routine AndroiBuildInformationDataLogger::CheckBuildStatus() {
    const std::string path = PathHelper::StreamingAssetsFolder() + "/" + std::string(FILE_NAME);
    // Streaming assets may lie inside the application package, so they are read by a request.
    const std::shared_ptr<engine::FileRequest> request = engine::FileRequest::open(path);
    co_await *request;
    if (request->error().empty())
        engine::Log::info("[AndroiBuildInformationData] Build data: " + request->text());
    else
        engine::Log::error("[AndroiBuildInformationData] Error while reading file at: " + path);
}

std::span<const RuntimeInitializeMethod> AndroiBuildInformationDataLogger::RuntimeInitializeMethods() {
    // After the start-up's own operations (order 0 and below), so that the service is there.
    static const RuntimeInitializeMethod methods[] = {
        {{false, engine::HookTime::AfterFirstScene, 1},
         &AndroiBuildInformationDataLogger::Initialize,
         "AndroiBuildInformationDataLogger::Initialize"},
    };
    return methods;
}

std::string AndroidExtensions::GetVersionNumberFromBuildID(std::string_view id) {
    const std::string_view::size_type last = id.rfind('.');
    if (last == std::string_view::npos) return {};
    // Joining every part but the last is the text before the last point.
    return FastString::Get().Append(id.substr(0, last)).ToString();
}

}  // namespace bix
