/*
 * Holds the state behind screen elements and tells two audiences about changes: Qt signals update
 * the bound view, and the Event members reach C++ listeners. Setters leave early when nothing
 * changes, and otherwise store the new value before they emit, so handlers read the new state and
 * a binding that writes the same value back stops there. Calls from the view pass through
 * acceptsInput first, while direct setter calls do not. The tween functions at the end read a
 * start value from an element and feed later values through the same setters.
 */
#include "platform/UiModels.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

// Rounds each component to 0..255 and writes alpha first: (1, 0.5, 0, 1) gives "#FFFF8000", since
// 127.5 rounds to 128. Upper case keeps equal colours equal as strings, which is how setColor
// detects a change.
QString ColorString(float r, float g, float b, float a) {
    auto c = [](float v) { return std::clamp(static_cast<int>(std::lround(v * 255.0f)), 0, 255); };
    return QStringLiteral("#%1%2%3%4")
        .arg(c(a), 2, 16, QLatin1Char('0'))
        .arg(c(r), 2, 16, QLatin1Char('0'))
        .arg(c(g), 2, 16, QLatin1Char('0'))
        .arg(c(b), 2, 16, QLatin1Char('0'))
        .toUpper();
}

}  // namespace

UiElement::UiElement(const QString& name, QObject* parent) : QObject(parent) {
    setObjectName(name);
}

void UiElement::setActive(bool value) {
    if (active_ == value) return;
    active_ = value;
    emit activeChanged();
}

// Walks the QObject parents up to the root. Parents that are not UiElements are passed over and
// hide nothing. The result is worked out on each call, and hiding an ancestor emits activeChanged
// on that ancestor only.
bool UiElement::activeInHierarchy() const {
    for (const QObject* node = this; node; node = node->parent()) {
        if (auto* e = qobject_cast<const UiElement*>(node); e && !e->active_) return false;
    }
    return true;
}

void UiElement::setInteractable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    emit interactableChanged();
}

// QPointF compares approximately, so a tiny move may count as no change.
void UiElement::setPosition(QPointF value) {
    if (position_ == value) return;
    position_ = value;
    emit positionChanged();
}

void UiElement::setScale(qreal value) {
    if (scale_ == value) return;
    scale_ = value;
    emit scaleChanged();
}

void UiElement::setRotation(qreal degrees) {
    if (rotation_ == degrees) return;
    rotation_ = degrees;
    emit rotationChanged();
}

void UiElement::setSize(QSizeF value) {
    if (size_ == value) return;
    size_ = value;
    emit sizeChanged();
}

void UiElement::setColor(const QString& value) {
    if (color_ == value) return;
    color_ = value;
    emit colorChanged();
}

void UiElement::setColor(float r, float g, float b, float a) {
    setColor(ColorString(r, g, b, a));
}

// The gate is checked for each event separately, so an element hidden in mid-drag passes on
// neither onDrag nor onEndDrag while it stays hidden. Listeners cannot count on a matching end.
void UiElement::pointerDown(qreal x, qreal y) {
    if (acceptsInput()) onPointerDown.Invoke(float(x), float(y));
}
void UiElement::pointerUp(qreal x, qreal y) {
    if (acceptsInput()) onPointerUp.Invoke(float(x), float(y));
}
void UiElement::beginDrag(qreal x, qreal y) {
    if (acceptsInput()) onBeginDrag.Invoke(float(x), float(y));
}
void UiElement::drag(qreal x, qreal y) {
    if (acceptsInput()) onDrag.Invoke(float(x), float(y));
}
void UiElement::endDrag(qreal x, qreal y) {
    if (acceptsInput()) onEndDrag.Invoke(float(x), float(y));
}

void UiText::setText(const QString& value) {
    if (text_ == value) return;
    text_ = value;
    emit textChanged();
}

void UiImage::setSprite(const QString& path) {
    if (sprite_ == path) return;
    sprite_ = path;
    emit spriteChanged();
}

void UiImage::setFillAmount(qreal value) {
    // std::clamp would let NaN through, so non-finite input becomes 0 first; that includes
    // positive infinity, while 1.5 becomes 1.
    value = std::isfinite(value) ? std::clamp<qreal>(value, 0, 1) : 0;
    if (fill_ == value) return;
    fill_ = value;
    emit fillAmountChanged();
}

// The gate is read once, before the signal, so a clicked handler that disables the button does not
// hold back onClick for this press.
void UiButton::click() {
    if (!acceptsInput()) return;
    emit clicked();
    onClick.Invoke();
}

void UiToggle::setIsOn(bool value) {
    if (on_ == value) return;
    on_ = value;
    emit isOnChanged();
    onValueChanged.Invoke(on_);
}

// The view still gets isOnChanged; only the C++ listeners are left out.
void UiToggle::setIsOnWithoutNotify(bool value) {
    if (on_ == value) return;
    on_ = value;
    emit isOnChanged();
}

void UiToggle::toggle() {
    if (acceptsInput()) setIsOn(!on_);
}

qreal UiSlider::Normalise(qreal v) const {
    if (!std::isfinite(v)) v = min_;
    // The bounds are sorted because they are set one at a time and may be reversed in between,
    // which std::clamp does not allow. From 0..1 with value 0, setting the minimum to 5 clamps to
    // 1..5 and gives 1; setting the maximum to 10 then gives 5.
    v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    return whole_ ? std::round(v) : v;
}

void UiSlider::setValue(qreal value) {
    value = Normalise(value);
    if (value_ == value) return;
    value_ = value;
    emit valueChanged();
    onValueChanged.Invoke(float(value_));
}

void UiSlider::setValueWithoutNotify(qreal value) {
    value = Normalise(value);
    if (value_ == value) return;
    value_ = value;
    emit valueChanged();
}

void UiSlider::setMinValue(qreal value) {
    if (min_ == value) return;
    min_ = value;
    emit rangeChanged();
    // Fits the stored value to the new range. The view sees a changed value, but onValueChanged
    // stays silent because nobody moved the slider.
    setValueWithoutNotify(value_);
}

void UiSlider::setMaxValue(qreal value) {
    if (max_ == value) return;
    max_ = value;
    emit rangeChanged();
    setValueWithoutNotify(value_);
}

void UiSlider::setWholeNumbers(bool value) {
    if (whole_ == value) return;
    whole_ = value;
    emit rangeChanged();
    setValueWithoutNotify(value_);
}

void UiSlider::move(qreal value) {
    if (acceptsInput()) setValue(value);
}

void UiInput::setText(const QString& value) {
    // The cut comes before the comparison: with limit 3 and "abc" stored, "abcd" counts as no
    // change.
    const QString cut = limit_ > 0 ? value.left(limit_) : value;
    if (text_ == cut) return;
    text_ = cut;
    emit textChanged();
    onValueChanged.Invoke(text_.toStdString());
}

void UiInput::setTextWithoutNotify(const QString& value) {
    const QString cut = limit_ > 0 ? value.left(limit_) : value;
    if (text_ == cut) return;
    text_ = cut;
    emit textChanged();
}

void UiInput::setCharacterLimit(int limit) {
    limit = std::max(0, limit);
    if (limit_ == limit) return;
    limit_ = limit;
    emit characterLimitChanged();
    // A lower limit shortens the stored text at once without calling onValueChanged. Raising it
    // later does not bring the lost characters back.
    setTextWithoutNotify(text_);
}

void UiInput::edit(const QString& value) {
    if (acceptsInput()) setText(value);
}

// Reports the stored text, already cut to the limit, so the view must send its last edit before
// this.
void UiInput::endEdit() {
    if (acceptsInput()) onEndEdit.Invoke(text_.toStdString());
}

void UiScroll::setNormalizedPosition(QPointF value) {
    auto clamp01 = [](qreal v) { return std::isfinite(v) ? std::clamp<qreal>(v, 0, 1) : 0; };
    value = QPointF(clamp01(value.x()), clamp01(value.y()));
    if (normalized_ == value) return;
    normalized_ = value;
    emit normalizedPositionChanged();
    onValueChanged.Invoke(normalized_);
}

void UiScroll::setContentPosition(QPointF value) {
    if (content_ == value) return;
    content_ = value;
    emit contentPositionChanged();
}

// The start position is read now, not when a delay runs out. QPointer turns null when the element
// is destroyed, so a tween that outlives its element does nothing instead of using a dangling
// pointer.
TweenHandle TweenPosition(TweenRunner& runner, UiElement& element, Vec2 to, double duration,
                          TweenOptions options) {
    QPointer<UiElement> e(&element);
    return runner.Vector(
        element.positionVec(), to, duration,
        [e](Vec2 v) {
            if (e) e->setPosition(v);
        },
        std::move(options));
}

TweenHandle TweenScale(TweenRunner& runner, UiElement& element, float to, double duration,
                       TweenOptions options) {
    QPointer<UiElement> e(&element);
    return runner.Float(
        float(element.scale()), to, duration,
        [e](float v) {
            if (e) e->setScale(v);
        },
        std::move(options));
}

TweenHandle TweenRotation(TweenRunner& runner, UiElement& element, float toDegrees, double duration,
                          TweenOptions options) {
    QPointer<UiElement> e(&element);
    return runner.Float(
        float(element.rotation()), toDegrees, duration,
        [e](float v) {
            if (e) e->setRotation(v);
        },
        std::move(options));
}

TweenHandle TweenSize(TweenRunner& runner, UiElement& element, Vec2 to, double duration,
                      TweenOptions options) {
    QPointer<UiElement> e(&element);
    const QSizeF s = element.size();
    return runner.Vector(
        {float(s.width()), float(s.height())}, to, duration,
        [e](Vec2 v) {
            if (e) e->setSize(QSizeF(v.x, v.y));
        },
        std::move(options));
}

TweenHandle TweenFill(TweenRunner& runner, UiImage& image, float to, double duration,
                      TweenOptions options) {
    QPointer<UiImage> e(&image);
    return runner.Float(
        float(image.fillAmount()), to, duration,
        [e](float v) {
            // An eased value outside 0..1 is clamped by the setter.
            if (e) e->setFillAmount(v);
        },
        std::move(options));
}

}  // namespace Platform
