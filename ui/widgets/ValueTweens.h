#pragma once

// Pooled helpers that let a shown number run towards a new target: each frame the remaining gap
// shrinks by a fixed fraction of itself per second, until it is negligible.

#include <functional>

#include "framework/jobs/CallbackManager.h"
#include "framework/pools/ObjectPool.h"

namespace bix {

namespace detail {
// The shared part of the float and int tweens. TAmount is the target's type; the gap is a float.
// Derived supplies kFinishGap (a smaller gap ends the run) and Shown(target, gap).
template <class Derived, class TAmount>
class ExponentialTween : public ICallbackReceiver {
public:
    static constexpr int MID_MOVE_NEXT = 0;

    std::function<bool()> Enabled;
    std::function<void(TAmount, TAmount)> OnRepaint;
    std::function<void()> OnFinish;
    float Speed = 3.0f;
    JobCancellationToken MoveNextToken;

    ExponentialTween() = default;
    ExponentialTween(const ExponentialTween&) = delete;
    ExponentialTween& operator=(const ExponentialTween&) = delete;
    ~ExponentialTween() override { FreeTokens(); }

    // A tween from the pool; give it back with Release.
    static Derived* Get() { return Pool().Get(); }
    // Gives a tween back (it is cleared) and forgets the caller's pointer; none is ignored.
    static void Release(Derived*& tween) {
        if (tween == nullptr) return;
        Pool().Release(tween);
        tween = nullptr;
    }

    TAmount amount() const noexcept { return m_amount; }
    // The same target again only repaints; a new one moves on from the value shown now.
    void amount(TAmount value) {
        if (value == m_amount) {
            Repaint(m_amount, m_amount);
            return;
        }
        const TAmount old = m_amount;
        m_amount = value;
        diff(m_diff + static_cast<float>(value - old));
    }

    float diff() const noexcept { return m_diff; }
    // A gap of 0 ends the run at the target; any other starts the per-frame step when none runs.
    void diff(float value) {
        m_diff = value;
        if (value == 0.0f) {
            MoveNextToken.Cancel();
            Repaint(m_amount, m_amount);
            if (OnFinish) OnFinish();
        } else if (!MoveNextToken.IsRunning()) {
            MoveNextToken = CallbackManager::OnUpdate(this, MID_MOVE_NEXT, true, false);
        }
    }

    bool IsRunning() const noexcept { return MoveNextToken.IsRunning(); }
    void FreeTokens() { MoveNextToken.Cancel(); }

    void Clear() {
        MoveNextToken.Cancel();
        m_amount = TAmount{};
        m_diff = 0.0f;
        Enabled = nullptr;
        OnRepaint = nullptr;
        OnFinish = nullptr;
        Speed = 3.0f;
    }

    // One step with time as the frame time.
    void OnCallback(int /*methodID*/, float time) override {
        if (Enabled && !Enabled()) return;
        float t = Speed * time;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        m_diff -= m_diff * t;
        if (m_diff < Derived::kFinishGap && m_diff > -Derived::kFinishGap) {
            m_diff = 0.0f;
            MoveNextToken.Cancel();
            if (OnFinish) OnFinish();
        }
        Repaint(Derived::Shown(m_amount, m_diff), m_amount);
    }

protected:
    // Derived types reach the fields by these names.
    TAmount m_amount{};
    float m_diff = 0.0f;

private:
    void Repaint(TAmount shown, TAmount target) {
        if (OnRepaint) OnRepaint(shown, target);
    }

    // Lives to the end of the process and is never torn down, so that no pooled tween outlives
    // the scheduler's job records at exit.
    static ObjectPool<Derived>& Pool() {
        static auto* pool = new ObjectPool<Derived>(nullptr, [](Derived& tween) { tween.Clear(); });
        return *pool;
    }
};
}  // namespace detail

class FloatTween final : public detail::ExponentialTween<FloatTween, float> {
public:
    static constexpr float kFinishGap = 0.0001f;
    static float Shown(float target, float gap) noexcept { return target - gap; }

    // Cancels the run and drops the gap without calling anything.
    void Stop() {
        MoveNextToken.Cancel();
        m_diff = 0.0f;
    }
};

class IntTween final : public detail::ExponentialTween<IntTween, int> {
public:
    static constexpr float kFinishGap = 1.0f;
    // The gap is rounded away from zero, so the shown value never passes the target.
    static int Shown(int target, float gap) noexcept;

    // Ends the run at the target, with the repaint and finish calls.
    void Stop() { diff(0.0f); }
};

}  // namespace bix
