#pragma once

// The game's road to the Android side: the engine's player class, its current activity and the
// native dialog plug-in, through a bridge of ours. The game's own code calls none of it. On the
// desktop the bridge only records the calls.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bix {

// A class or object of the Android side, named by the bridge.
struct AndroidHandle {
    int id = 0;
    std::string name;
    friend bool operator==(const AndroidHandle&, const AndroidHandle&) = default;
};

class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;
    virtual AndroidHandle FindClass(std::string_view className) = 0;
    virtual AndroidHandle GetStatic(const AndroidHandle& owner, std::string_view field) = 0;
    virtual void CallStatic(const AndroidHandle& owner, std::string_view method,
                            const std::vector<std::string>& arguments) = 0;
};

// The desktop's bridge: hands out numbered handles and keeps one line per call.
class RecordingAndroidBridge final : public AndroidBridge {
public:
    AndroidHandle FindClass(std::string_view className) override;
    AndroidHandle GetStatic(const AndroidHandle& owner, std::string_view field) override;
    void CallStatic(const AndroidHandle& owner, std::string_view method,
                    const std::vector<std::string>& arguments) override;

    std::vector<std::string> calls;

private:
    int _next = 0;
};

namespace Tarn::Helpers {

class AndroidHelper {
public:
    static constexpr std::string_view ExtensionPackageName = "com.dorvane.android";
    static constexpr std::string_view ScenaPlayerClass = "com.scena.player.ScenaPlayer";
    static constexpr std::string_view NativeDialogClass = "com.dorvane.android.NativeDialog";

    // Each handle is made on first use and kept.
    static const AndroidHandle& ScenaPlayer();
    static const AndroidHandle& Activity();
    static const AndroidHandle& NativeDialog();
    // Names the scene object and the method that receive the dialog's answer.
    static void NativeDialog_SetCallbackNames(std::string_view go, std::string_view method);
    static void NativeDialog_Show(std::string_view title, std::string_view message, std::string_view yes,
                                  std::string_view no, std::string_view alt);

    // The bridge in use (not owned); the desktop's recording one when none is set.
    static AndroidBridge& Bridge();
    static void SetBridge(AndroidBridge* bridge);
    // Forgets the handles and the bridge set (tests only).
    static void ResetForTests();

private:
    static inline std::optional<AndroidHandle> s_ScenaPlayer;
    static inline std::optional<AndroidHandle> s_Activity;
    static inline std::optional<AndroidHandle> s_NativeDialog;
    static inline AndroidBridge* s_Bridge = nullptr;
};

}  // namespace Tarn::Helpers

}  // namespace bix
