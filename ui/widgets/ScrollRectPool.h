#pragma once

// Long vertical lists with few row objects: each row is a plain record, and only the rows in view
// are bound to a pooled row object, taken from and recycled by a pool as the list scrolls.

#include <any>
#include <functional>
#include <limits>
#include <string>

#include "engine/ui/UiRect.h"
#include "framework/core/ComponentPool.h"

namespace bix {

class ScrollRectItem;
class ScrollRectElement;

// The list view a row tells when its size is read.
class IScrollRect {
public:
    virtual ~IScrollRect() = default;
    virtual void OnElementHeightChanged(ScrollRectItem& item) = 0;
    virtual void OnElementWidthChanged(ScrollRectItem& item) = 0;
};

// A row object of a list.
class ScrollRectElement : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    IScrollRect* SRect = nullptr;
    ScrollRectItem* scrollRectItem = nullptr;
    int index = -1;  // -1: shows no row

    engine::UiRect* rectTransform() const { return sceneObject().find<engine::UiRect>(); }
    // The rectangle's height times the local y scale.
    float Height() const;
    void Height(float value);
    // Redraws from the row; prepares a fresh or recycled element.
    virtual void Refresh() {}
    virtual void OnCreate() {}
};

// One row: its payload and the size it keeps while no row object shows it.
class ScrollRectItem {
public:
    int poolIndex = 0;
    std::any item;
    int index = 0;
    IScrollRect* ScrollRectInterface = nullptr;
    ScrollRectElement* m_uiItem = nullptr;
    float m_height = 0.0f;
    float m_width = 0.0f;
    float m_scale = 1.0f;

    ScrollRectElement* uiItem() const noexcept { return m_uiItem; }
    // Binds the row object and gives it the stored height and scale.
    void uiItem(ScrollRectElement* element);
    // When bound, read from the row object (and the list view is told); times the scale.
    float height();
    void height(float value);
    float width();
    void width(float value);
    float scale() const;
    void scale(float value);
    std::string ToString() const;
};

// The pool's side of the list view.
class IScrollRectElementBasePool {
public:
    virtual ~IScrollRectElementBasePool() = default;
    virtual bool NeedElemOnBottom(ScrollRectItem& row, int i, float position, bool horizontal, bool all) = 0;
    virtual void OnScroll(IScrollRect& listView) = 0;
    virtual void ResetPool() = 0;
    virtual float TopLine() const = 0;
    virtual float BottomLine() const = 0;
    virtual float LeftLine() const = 0;
    virtual float RightLine() const = 0;
    virtual int TopIndex() const = 0;
    virtual int BottomIndex() const = 0;
    virtual float DefaultHeight() const = 0;
    virtual float DefaultWidth() const = 0;
    virtual bool ForceCalculate() const = 0;
    virtual void RefreshFills() = 0;
};

template <class T>
class ScrollRectElementBasePool : public ComponentPool<T>, public IScrollRectElementBasePool {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    float m_DefaultHeight = 0.0f;
    float m_DefaultWidth = 0.0f;
    // Writes a row's payload into an element.
    std::function<void(ScrollRectItem&, T&)> Fill;

    void Reset() override {
        ComponentPool<T>::Reset();
        if (T* prefab = this->Prefab.get())
            if (engine::UiRect* rect = prefab->rectTransform()) {
                m_DefaultHeight = rect->rect().height;
                m_DefaultWidth = rect->rect().width;
            }
    }

    float TopLine() const override {
        return Extreme([](T&, engine::UiRect& r) { return r.anchorOffset.y; });
    }
    float BottomLine() const override {
        return -Extreme([](T& e, engine::UiRect& r) {
            return e.sceneObject().activeSelf() ? r.rect().height - r.anchorOffset.y : -r.anchorOffset.y;
        });
    }
    float LeftLine() const override {
        return Extreme([](T&, engine::UiRect& r) { return r.anchorOffset.x; });
    }
    float RightLine() const override {
        return -Extreme([](T& e, engine::UiRect& r) {
            return e.sceneObject().activeSelf() ? r.rect().width - r.anchorOffset.x : -r.anchorOffset.x;
        });
    }
    int TopIndex() const override {
        int best = std::numeric_limits<int>::max();
        ForEach([&](T& e) { best = std::min(best, e.index); });
        return best;
    }
    int BottomIndex() const override {
        int best = std::numeric_limits<int>::min();
        ForEach([&](T& e) { best = std::max(best, e.index); });
        return best;
    }
    float DefaultHeight() const override { return m_DefaultHeight; }
    float DefaultWidth() const override { return m_DefaultWidth; }
    bool ForceCalculate() const override { return false; }

    bool NeedElemOnBottom(ScrollRectItem& row, int i, float position, bool horizontal, bool all) override {
        T* showing = nullptr;
        ForEach([&](T& e) {
            if (showing == nullptr && e.index == i) showing = &e;
        });
        if (showing != nullptr) {
            Place(*showing, position, horizontal);
            if (all && Fill) Fill(row, *showing);
            return false;
        }
        T* element = GetNext(i);
        if (element == nullptr) return false;
        if (element->scrollRectItem != nullptr) element->scrollRectItem->uiItem(nullptr);
        element->scrollRectItem = &row;
        row.uiItem(element);
        if (Fill) Fill(row, *element);
        Place(*element, position, horizontal);
        element->index = i;
        return true;
    }

    // A free element (no row, or no height), else the one farthest from where the list moves.
    T* GetNext(int index) {
        T* chosen = nullptr;
        ForEach([&](T& e) {
            if (chosen == nullptr && (e.index < 0 || e.Height() < 1.0f)) chosen = &e;
        });
        if (chosen == nullptr) {
            int sum = 0;
            int count = 0;
            ForEach([&](T& e) {
                sum += e.index;
                ++count;
            });
            if (count == 0) return nullptr;
            const bool down = sum / count < index;
            ForEach([&](T& e) {
                if (chosen == nullptr || (down ? e.index < chosen->index : e.index > chosen->index)) chosen = &e;
            });
        }
        if (!chosen->sceneObject().activeSelf()) {
            chosen->sceneObject().setActive(true);
            chosen->OnCreate();
        }
        if (chosen->SRect == nullptr) chosen->SRect = chosen->sceneObject().template findInAncestors<IScrollRect>();
        return chosen;
    }
    T* GetPrev() { return this->previous(); }

    void ResetPool() override {
        ForEach([](T& e) {
            e.index = -1;
            e.sceneObject().setActive(false);
            e.OnCreate();
        });
        this->index.Set(0);
    }
    void RefreshFills() override {
        ForEach([](T& e) { e.Refresh(); });
    }
    void OnScroll(IScrollRect& /*listView*/) override {}

private:
    template <class F>
    void ForEach(F f) const {
        for (const engine::Ref<T>& ref : this->Container)
            if (T* e = ref.get()) f(*e);
    }
    template <class F>
    float Extreme(F value) const {
        float best = -std::numeric_limits<float>::max();
        ForEach([&](T& e) {
            if (engine::UiRect* r = e.rectTransform()) best = std::max(best, value(e, *r));
        });
        return best;
    }
    static void Place(T& element, float position, bool horizontal) {
        engine::UiRect* rect = element.rectTransform();
        if (rect == nullptr) return;
        (horizontal ? rect->anchorOffset.x : rect->anchorOffset.y) = position;
    }
};

// The pool of plain row objects.
class ScrollRectElementPool final : public ScrollRectElementBasePool<ScrollRectElement> {};

}  // namespace bix
