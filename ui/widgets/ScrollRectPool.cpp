/*
 * Keeps a row record and the pooled row object bound to it in step. Setters store the value in the
 * record and pass it on to the bound object, while the size getters read the object back first, so
 * the record still holds the last size read or set after unbinding.
 */
#include "ui/widgets/ScrollRectPool.h"

#include "framework/core/CompositeFormat.h"

namespace bix {

float ScrollRectElement::Height() const {
    const engine::UiRect* rect = rectTransform();
    return rect != nullptr ? rect->rect().height * transform().localScale().y : 0.0f;
}

// Sets the unscaled size, so at a y scale of 0.5 Height() returns 50 after Height(100).
void ScrollRectElement::Height(float value) {
    if (engine::UiRect* rect = rectTransform()) rect->setSizeAlong(engine::Axis::Vertical, value);
}

void ScrollRectItem::uiItem(ScrollRectElement* element) {
    m_uiItem = element;
    // Null only unbinds; the stored sizes stay for the next row object.
    if (element == nullptr) return;
    element->Height(m_height);
    const engine::Vec3 s = element->transform().localScale();
    element->transform().setLocalScale({s.x, m_scale, s.z});
}

float ScrollRectItem::height() {
    if (m_uiItem != nullptr)
        if (const engine::UiRect* rect = m_uiItem->rectTransform()) m_height = rect->rect().height;
    // Runs on each read, bound or not, so calling height() on this row from the callback would
    // recurse.
    if (ScrollRectInterface != nullptr) ScrollRectInterface->OnElementHeightChanged(*this);
    return m_height * m_scale;
}

void ScrollRectItem::height(float value) {
    m_height = value;
    if (m_uiItem != nullptr) m_uiItem->Height(value);
}

float ScrollRectItem::width() {
    if (m_uiItem != nullptr)
        if (const engine::UiRect* rect = m_uiItem->rectTransform()) m_width = rect->rect().width;
    if (ScrollRectInterface != nullptr) ScrollRectInterface->OnElementWidthChanged(*this);
    return m_width * m_scale;
}

void ScrollRectItem::width(float value) {
    m_width = value;
    if (m_uiItem != nullptr)
        if (engine::UiRect* rect = m_uiItem->rectTransform()) rect->setSizeAlong(engine::Axis::Horizontal, value);
}

float ScrollRectItem::scale() const { return m_uiItem != nullptr ? m_uiItem->transform().localScale().y : m_scale; }

void ScrollRectItem::scale(float value) {
    m_scale = value;
    if (m_uiItem == nullptr) return;
    const engine::Vec3 s = m_uiItem->transform().localScale();
    m_uiItem->transform().setLocalScale({s.x, value, s.z});
}

std::string ScrollRectItem::ToString() const {
    const std::string ui = m_uiItem != nullptr ? std::string(m_uiItem->sceneObject().name()) : std::string();
    // Prints the stored height without the scale, and does not notify the list view.
    return CompositeFormat("[ScrollRectItem: uiItem={0}, height={1}, poolIndex={2}, index={3}]",
                           {ui, m_height, poolIndex, index});
}

}  // namespace bix
