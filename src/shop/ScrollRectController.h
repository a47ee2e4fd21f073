// The snapping carousel shared by the shop previews and the skin screen: it owns the position
// arithmetic (glide, scale by distance, nearest-item snap, one-item step after a longer drag) and
// tells its owner which item is in front. The view only feeds it drags and frame times and draws
// the items at position() and Scale(i).
#pragma once

#include <functional>
#include <vector>

namespace Shop {

class ScrollRectController {
public:
    // Configuration.
    float speedScroll = 150.0f;
    float elasticity = 0.1f;         // the scroll view's elasticity
    float minScale = 1.0f;           // scale one spacing or more away from the centre
    float fastScrollMaxHold = 30.0f; // drag distance (content units) from which a release steps
    float rectDistance = 300.0f;     // item spacing used by the layout

    // Lays out count items rectDistance apart (item i at i × spacing in the content) and
    // measures the spacing. Called when the carousel is first shown or its items change.
    void GetChildItem(int count);
    void GetChildItem(int count, float spacing);
    int AmountRealChildScroll() const { return count_; }

    // Glides to item p (clamped to the items), or one item right or left.
    void ScrollToItem(int idTarget);
    void NextItem();
    void PreviousItem();
    // Jumps at once (no glide), for a carousel shown for the first time.
    void SetItemImmediately(int id);

    // One frame: moves a glide on by clamp(speedScroll × elasticity × dt, 0, 1) of the way.
    void Update(float dt);

    // Drags, in content units: OnDrag gets the pointer's total horizontal travel since the press.
    void OnBeginDrag();
    void OnDrag(float travelX);
    void OnEndDrag();

    // The front item changed by a step after a drag (also when a step at an end kept it).
    std::function<void(int idItem)> onItemChanged;
    // The position or the scales moved: the view redraws.
    std::function<void()> onMoved;

    int idItem() const { return idItem_; }
    bool isLerpMove() const { return isLerpMove_; }
    bool isDragging() const { return dragging_; }
    // Normalized scroll position, 0 at the first item, 1 at the last.
    float normalizedPosition() const { return position_; }
    float targetLerpItem() const { return target_; }
    // Content offset: item i is drawn at i × distance + contentX() from the centre.
    float contentX() const;
    float distance() const { return distance_; }
    // Scale of item i, as last computed by ChangeScaleItem.
    float Scale(int i) const;
    // Scale of an item at horizontal distance d from the centre.
    float ScaleAtDistance(float d) const;
    // Rescales the items when the position moved by at least 0.001 since the last rescale.
    void ChangeScaleItem();

private:
    void SetPosition(float p);
    void FindNearest();
    float Travel() const { return (count_ > 1 ? count_ - 1 : 0) * distance_; }

    int count_ = 0;
    float distance_ = 0.0f;
    int idItem_ = 0;
    float position_ = 0.0f;
    float target_ = 0.0f;
    bool isLerpMove_ = false;
    bool isFindNearest_ = true;
    bool dragging_ = false;
    float startPosContent_ = 0.0f;
    float dragOffset_ = 0.0f;  // content x beyond the ends while dragging (rubber band)
    float lastScaledPosition_ = -1.0f;
    std::vector<float> scales_;
};

// Hands drags from an inner scroll view to an outer carousel when the drag runs along the
// carousel's axis rather than the inner view's own.
class TwoLayoutScrollRect {
public:
    TwoLayoutScrollRect(bool ownViewVertical, ScrollRectController* other)
        : vertical_(ownViewVertical), other_(other) {}

    // The pointer's travel since the press when the drag begins. Returns true when the drag
    // goes to the outer carousel (the inner view is then disabled until the drag ends).
    bool OnBeginDrag(float dx, float dy);
    // Horizontal travel since the press.
    void OnDrag(float dx);
    void OnEndDrag();

    bool ownViewEnabled() const { return ownEnabled_; }
    bool forwarding() const { return forwarding_; }

private:
    bool vertical_;
    ScrollRectController* other_;
    bool forwarding_ = false;
    bool ownEnabled_ = true;
};

}  // namespace Shop
