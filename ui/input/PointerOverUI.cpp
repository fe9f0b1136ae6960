#include "ui/input/PointerOverUI.h"

namespace bix {

namespace {
PointerOverUI::Query& installed() {
    static PointerOverUI::Query query = nullptr;
    return query;
}
}  // namespace

void PointerOverUI::Install(Query query) noexcept { installed() = query; }

bool PointerOverUI::IsPointerOverGameObject(int pointerId) {
    const Query query = installed();
    return query != nullptr && query(pointerId);
}

}  // namespace bix
