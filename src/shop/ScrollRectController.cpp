/*
 * Keeps a carousel's scroll state as a position from 0 to 1 plus a drag offset in content units,
 * and derives the content offset and item scales from the two. GetChildItem sets the item count
 * and spacing that the other methods calculate with. ScrollToItem only sets a target; Update moves
 * towards it frame by frame, while a drag moves the position directly and sets a glide going on
 * release. TwoLayoutScrollRect passes suitable drags of an inner view on to such a carousel.
 */
#include "shop/ScrollRectController.h"

#include <algorithm>
#include <cmath>

namespace Shop {

void ScrollRectController::GetChildItem(int count) {
    GetChildItem(count, rectDistance);
}

void ScrollRectController::GetChildItem(int count, float spacing) {
    count_ = std::max(0, count);
    distance_ = count_ > 1 ? std::fabs(spacing) : 0.0f;
    // The front item survives a relayout where it can, and is pulled back when the list got
    // shorter. With 5 items, item 2 sits at position 2 / 4 = 0.5.
    idItem_ = std::clamp(idItem_, 0, std::max(0, count_ - 1));
    position_ = count_ > 1 ? static_cast<float>(idItem_) / (count_ - 1) : 0.0f;
    target_ = position_;
    isLerpMove_ = false;
    dragOffset_ = 0.0f;
    // A value below -0.5 means no scales computed yet and forces the rescale below.
    lastScaledPosition_ = -1.0f;
    scales_.assign(count_, 1.0f);
    ChangeScaleItem();
    if (onMoved) onMoved();
}

void ScrollRectController::ScrollToItem(int idTarget) {
    // With fewer than two items the division by count_ - 1 has no meaning.
    if (count_ < 2) {
        idItem_ = 0;
        return;
    }
    idItem_ = std::clamp(idTarget, 0, count_ - 1);
    target_ = static_cast<float>(idItem_) / (count_ - 1);
    isLerpMove_ = true;
    // While a glide is under way, a short drag that interrupts it resumes this target instead of
    // snapping to the nearest item.
    isFindNearest_ = false;
}

void ScrollRectController::NextItem() {
    if (idItem_ + 1 >= count_) return;
    ScrollToItem(idItem_ + 1);
}

void ScrollRectController::PreviousItem() {
    if (idItem_ <= 0) return;
    ScrollToItem(idItem_ - 1);
}

void ScrollRectController::SetItemImmediately(int id) {
    ScrollToItem(id);
    if (count_ >= 2) SetPosition(target_);
    isLerpMove_ = false;
    isFindNearest_ = true;
    dragOffset_ = 0.0f;
    ChangeScaleItem();
    if (onMoved) onMoved();
}

void ScrollRectController::Update(float dt) {
    if (!isLerpMove_ || dragging_) return;
    // With the default settings this is 15 × dt: a frame of 1/60 covers a quarter of the remaining
    // way, so the glide slows as it nears the target.
    const float fraction = std::clamp(speedScroll * elasticity * dt, 0.0f, 1.0f);
    SetPosition(position_ + (target_ - position_) * fraction);
    dragOffset_ -= dragOffset_ * fraction;
    // Each step covers only a fraction of the rest, so the glide is ended by hand once both the
    // position and the rubber band are close enough.
    if (std::fabs(target_ - position_) < 0.001f && std::fabs(dragOffset_) < 0.5f) {
        SetPosition(target_);
        dragOffset_ = 0.0f;
        isLerpMove_ = false;
        isFindNearest_ = true;
    }
    ChangeScaleItem();
    if (onMoved) onMoved();
}

float ScrollRectController::contentX() const {
    // Five items 300 apart give a travel of 1200; position 0.5 yields -600, which centres item 2.
    return -position_ * Travel() + dragOffset_;
}

void ScrollRectController::OnBeginDrag() {
    isLerpMove_ = false;
    dragging_ = true;
    startPosContent_ = contentX();
}

void ScrollRectController::OnDrag(float travelX) {
    if (!dragging_) return;
    const float wanted = startPosContent_ + travelX;
    const float travel = Travel();
    // Within the items the position follows the pointer; past an end the content gives way by
    // up to half a spacing, as an elastic scroll view does.
    const float inside = std::clamp(wanted, -travel, 0.0f);
    SetPosition(travel > 0 ? -inside / travel : 0.0f);
    // A single item has distance_ 0; rectDistance still lets it give way.
    const float limit = std::max(distance_, rectDistance) / 2;
    dragOffset_ = std::clamp(wanted - inside, -limit, limit);
    ChangeScaleItem();
    if (onMoved) onMoved();
}

void ScrollRectController::OnEndDrag() {
    if (!dragging_) return;
    dragging_ = false;
    const float moved = contentX() - startPosContent_;
    // A long drag steps one item from idItem_, however far it went, since dragging itself does not
    // change idItem_. Content moving left means the next item.
    if (std::fabs(moved) >= fastScrollMaxHold) {
        if (moved < 0)
            NextItem();
        else
            PreviousItem();
        // A step at an end keeps the item, but the content still glides back into place.
        isLerpMove_ = true;
        if (onItemChanged) onItemChanged(idItem_);
        return;
    }
    isLerpMove_ = true;
    if (isFindNearest_) FindNearest();
}

void ScrollRectController::FindNearest() {
    if (count_ < 2) return;
    int best = 0;
    float bestDistance = 0.0f;
    for (int i = 0; i < count_; ++i) {
        const float d = std::fabs(i * distance_ + contentX());
        // The strict comparison keeps the lower index when two items are equally near.
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    idItem_ = best;
    target_ = static_cast<float>(best) / (count_ - 1);
}

void ScrollRectController::SetPosition(float p) {
    position_ = std::clamp(p, 0.0f, 1.0f);
}

float ScrollRectController::ScaleAtDistance(float d) const {
    d = std::fabs(d);
    if (distance_ <= 0.0f || d >= distance_) return distance_ <= 0.0f ? 1.0f : minScale;
    // Falls linearly from 1 at the centre: with minScale 0.8 and spacing 300, an item 150 away
    // gets 0.9.
    return 1.0f - d * (1.0f - minScale) / distance_;
}

void ScrollRectController::ChangeScaleItem() {
    if (count_ <= 1) {
        scales_.assign(count_, 1.0f);
        return;
    }
    const float effective = -contentX() / Travel();
    if (lastScaledPosition_ >= -0.5f && std::fabs(effective - lastScaledPosition_) < 0.001f)
        return;
    lastScaledPosition_ = effective;
    for (int i = 0; i < count_; ++i) scales_[i] = ScaleAtDistance(i * distance_ + contentX());
}

float ScrollRectController::Scale(int i) const {
    if (i < 0 || i >= static_cast<int>(scales_.size())) return 1.0f;
    return scales_[i];
}

bool TwoLayoutScrollRect::OnBeginDrag(float dx, float dy) {
    const bool across = vertical_ ? std::fabs(dx) > std::fabs(dy) : std::fabs(dx) < std::fabs(dy);
    forwarding_ = across && other_ != nullptr;
    if (forwarding_) {
        ownEnabled_ = false;
        other_->OnBeginDrag();
        // The travel made before the drag was recognised is applied at once, so the carousel does
        // not lag behind the pointer.
        other_->OnDrag(dx);
    }
    return forwarding_;
}

void TwoLayoutScrollRect::OnDrag(float dx) {
    if (forwarding_) other_->OnDrag(dx);
}

void TwoLayoutScrollRect::OnEndDrag() {
    if (!forwarding_) return;
    forwarding_ = false;
    ownEnabled_ = true;
    other_->OnEndDrag();
}

}  // namespace Shop
