/*
 * Records bridge calls as text lines and gives static access to a few Android classes through
 * whichever bridge is set. A dialog call first fetches its class handle, which is made through
 * Bridge() on first use and then kept, and passes it on to CallStatic with the texts. Kept handles
 * come from the bridge of that moment, so handles and bridge are reset together.
 */
#include "data/platform/AndroidHelper.h"

namespace bix {

AndroidHandle RecordingAndroidBridge::FindClass(std::string_view className) {
    calls.push_back("FindClass " + std::string(className));
    // The counter rises before use, so ids start at 1 and finding the same class twice gives two
    // unequal handles.
    return {++_next, std::string(className)};
}

AndroidHandle RecordingAndroidBridge::GetStatic(const AndroidHandle& owner, std::string_view field) {
    calls.push_back("GetStatic " + owner.name + " " + std::string(field));
    return {++_next, owner.name + "." + std::string(field)};
}

void RecordingAndroidBridge::CallStatic(const AndroidHandle& owner, std::string_view method,
                                        const std::vector<std::string>& arguments) {
    std::string line = "CallStatic " + owner.name + " " + std::string(method);
    for (const std::string& a : arguments) line += " \"" + a + "\"";
    calls.push_back(std::move(line));
}

namespace Tarn::Helpers {

namespace {
RecordingAndroidBridge& DesktopBridge() {
    static RecordingAndroidBridge bridge;
    return bridge;
}
}  // namespace

AndroidBridge& AndroidHelper::Bridge() { return s_Bridge != nullptr ? *s_Bridge : DesktopBridge(); }

void AndroidHelper::SetBridge(AndroidBridge* bridge) {
    // Must run before the assignment, because the reset also clears s_Bridge and would drop the
    // new bridge.
    ResetForTests();
    s_Bridge = bridge;
}

const AndroidHandle& AndroidHelper::ScenaPlayer() {
    if (!s_ScenaPlayer) s_ScenaPlayer = Bridge().FindClass(ScenaPlayerClass);
    return *s_ScenaPlayer;
}

const AndroidHandle& AndroidHelper::Activity() {
    // On first use this may look up the player class too, so FindClass is recorded ahead of
    // GetStatic.
    if (!s_Activity) s_Activity = Bridge().GetStatic(ScenaPlayer(), "currentActivity");
    return *s_Activity;
}

const AndroidHandle& AndroidHelper::NativeDialog() {
    if (!s_NativeDialog) s_NativeDialog = Bridge().FindClass(NativeDialogClass);
    return *s_NativeDialog;
}

void AndroidHelper::NativeDialog_SetCallbackNames(std::string_view go, std::string_view method) {
    Bridge().CallStatic(NativeDialog(), "SetCallbackNames", {std::string(go), std::string(method)});
}

void AndroidHelper::NativeDialog_Show(std::string_view title, std::string_view message, std::string_view yes,
                                      std::string_view no, std::string_view alt) {
    Bridge().CallStatic(
        NativeDialog(), "Show",
        {std::string(title), std::string(message), std::string(yes), std::string(no), std::string(alt)});
}

void AndroidHelper::ResetForTests() {
    s_ScenaPlayer.reset();
    s_Activity.reset();
    s_NativeDialog.reset();
    s_Bridge = nullptr;
    // Only the lines go; the desktop bridge's id counter runs on.
    DesktopBridge().calls.clear();
}

}  // namespace Tarn::Helpers

}  // namespace bix
