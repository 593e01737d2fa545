/*
 * Queues screenshot paths and passes them on in the order requested. CaptureScreenshot appends to
 * the queue; an attached front end empties it through TakePendingPath, otherwise EndOfFrame moves
 * it to the recorded list.
 */
#include "engine/platform/ScreenCapture.h"

#include "engine/core/Log.h"

namespace engine {

ScreenCapture& ScreenCapture::Instance() {
    return Engine::Current().GetSystem<ScreenCapture>();
}

void ScreenCapture::CaptureScreenshot(std::string_view path) {
    if (path.empty()) {
        Log::Warning("CaptureScreenshot: no file path given");
        return;
    }
    Instance().pending_.emplace_back(path);
}

void ScreenCapture::SetFrontEndAttached(bool attached) {
    Instance().frontEndAttached_ = attached;
}

bool ScreenCapture::TakePendingPath(std::string& path) {
    ScreenCapture& s = Instance();
    if (s.pending_.empty()) return false;
    path = std::move(s.pending_.front());
    s.pending_.erase(s.pending_.begin());
    return true;
}

const std::vector<std::string>& ScreenCapture::recorded() {
    return Instance().recorded_;
}

void ScreenCapture::EndOfFrame() {
    // An attached front end takes its paths after this call, so the queue must be left intact for
    // it.
    if (frontEndAttached_ || pending_.empty()) return;
    for (auto& p : pending_) recorded_.push_back(std::move(p));
    pending_.clear();
}

}  // namespace engine
