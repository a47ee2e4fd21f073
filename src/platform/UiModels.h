#pragma once

// View models of screen elements. Controllers own them and change their state; the QML view
// binds to the properties and forwards presses, value changes and drags through the
// Q_INVOKABLE methods, which reach C++ listeners through the Event members. Controllers never
// touch QML, so screen behaviour is testable without a window.
//
//   UiElement  active, interactable, position, scale, rotation, size, color (every element);
//              pointer and drag forwarding (onPointerDown/Up, onBeginDrag/onDrag/onEndDrag)
//   UiPanel    a container (popups, screens); named children are QObject children found with
//              child<T>("Board/Title")
//   UiText     text
//   UiImage    sprite (a resource path such as "Skin/Chess/3/BQueen"), fillAmount 0..1
//   UiButton   onClick (only while active and interactable)
//   UiToggle   isOn, onValueChanged(bool)
//   UiSlider   value within minValue..maxValue (optionally whole numbers), onValueChanged(float)
//   UiInput    text, characterLimit, onValueChanged(text), onEndEdit(text)
//   UiScroll   normalizedPosition (0..1 per axis), contentPosition; drags as on UiElement
//
// Colours are "#AARRGGBB" strings, which QML reads as colours (Qt Core has no QColor).

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <string>

#include "platform/Event.h"
#include "platform/Tween.h"

namespace Platform {

class UiElement : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool interactable READ interactable WRITE setInteractable NOTIFY interactableChanged)
    Q_PROPERTY(QPointF position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(qreal scale READ scale WRITE setScale NOTIFY scaleChanged)
    Q_PROPERTY(qreal rotation READ rotation WRITE setRotation NOTIFY rotationChanged)
    Q_PROPERTY(QSizeF size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(QString color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit UiElement(const QString& name = {}, QObject* parent = nullptr);

    QString name() const { return objectName(); }

    bool active() const { return active_; }
    void setActive(bool value);
    // Active itself and every UiElement ancestor active (what the player can see).
    bool activeInHierarchy() const;
    bool interactable() const { return interactable_; }
    void setInteractable(bool value);
    QPointF position() const { return position_; }
    void setPosition(QPointF value);
    void setPosition(Vec2 value) { setPosition(QPointF(value.x, value.y)); }
    Vec2 positionVec() const { return {float(position_.x()), float(position_.y())}; }
    qreal scale() const { return scale_; }
    void setScale(qreal value);
    qreal rotation() const { return rotation_; }
    void setRotation(qreal degrees);
    QSizeF size() const { return size_; }
    void setSize(QSizeF value);
    QString color() const { return color_; }
    void setColor(const QString& value);
    // Components 0..1.
    void setColor(float r, float g, float b, float a = 1.0f);

    // A descendant by name, or a path of names separated by '/'; nullptr when absent.
    template <class T = UiElement>
    T* child(const QString& path) const {
        const QObject* node = this;
        for (const QString& part : path.split('/')) {
            node = node->findChild<QObject*>(part, Qt::FindDirectChildrenOnly);
            if (!node) return nullptr;
        }
        return qobject_cast<T*>(const_cast<QObject*>(node));
    }

    Event<float, float> onPointerDown;
    Event<float, float> onPointerUp;
    Event<float, float> onBeginDrag;
    Event<float, float> onDrag;
    Event<float, float> onEndDrag;

    // From the view: pointer and drag positions in the element's coordinates.
    Q_INVOKABLE void pointerDown(qreal x, qreal y);
    Q_INVOKABLE void pointerUp(qreal x, qreal y);
    Q_INVOKABLE void beginDrag(qreal x, qreal y);
    Q_INVOKABLE void drag(qreal x, qreal y);
    Q_INVOKABLE void endDrag(qreal x, qreal y);

signals:
    void activeChanged();
    void interactableChanged();
    void positionChanged();
    void scaleChanged();
    void rotationChanged();
    void sizeChanged();
    void colorChanged();

protected:
    // Input reaches listeners only while the element is shown and interactable.
    bool acceptsInput() const { return interactable_ && activeInHierarchy(); }

private:
    bool active_ = true;
    bool interactable_ = true;
    QPointF position_;
    qreal scale_ = 1;
    qreal rotation_ = 0;
    QSizeF size_;
    QString color_ = QStringLiteral("#FFFFFFFF");
};

class UiPanel : public UiElement {
    Q_OBJECT
public:
    using UiElement::UiElement;
};

class UiText : public UiElement {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
public:
    using UiElement::UiElement;
    QString text() const { return text_; }
    std::string textStd() const { return text_.toStdString(); }
    void setText(const QString& value);
    void setText(const std::string& value) { setText(QString::fromStdString(value)); }
    void setText(const char* value) { setText(QString::fromUtf8(value)); }
signals:
    void textChanged();

private:
    QString text_;
};

class UiImage : public UiElement {
    Q_OBJECT
    Q_PROPERTY(QString sprite READ sprite WRITE setSprite NOTIFY spriteChanged)
    Q_PROPERTY(qreal fillAmount READ fillAmount WRITE setFillAmount NOTIFY fillAmountChanged)
public:
    using UiElement::UiElement;
    QString sprite() const { return sprite_; }
    std::string spriteStd() const { return sprite_.toStdString(); }
    void setSprite(const QString& path);
    void setSprite(const std::string& path) { setSprite(QString::fromStdString(path)); }
    void setSprite(const char* path) { setSprite(QString::fromUtf8(path)); }
    qreal fillAmount() const { return fill_; }
    void setFillAmount(qreal value);  // clamped to 0..1
signals:
    void spriteChanged();
    void fillAmountChanged();

private:
    QString sprite_;
    qreal fill_ = 1;
};

class UiButton : public UiImage {
    Q_OBJECT
public:
    using UiImage::UiImage;
    Event<> onClick;
    // From the view (or a test): a press; ignored while hidden or not interactable.
    Q_INVOKABLE void click();
signals:
    void clicked();
};

class UiToggle : public UiElement {
    Q_OBJECT
    Q_PROPERTY(bool isOn READ isOn WRITE setIsOn NOTIFY isOnChanged)
public:
    using UiElement::UiElement;
    bool isOn() const { return on_; }
    // Changing the value calls onValueChanged; the WithoutNotify form does not.
    void setIsOn(bool value);
    void setIsOnWithoutNotify(bool value);
    Event<bool> onValueChanged;
    // From the view: the player flipped it (ignored while hidden or not interactable).
    Q_INVOKABLE void toggle();
signals:
    void isOnChanged();

private:
    bool on_ = false;
};

class UiSlider : public UiElement {
    Q_OBJECT
    Q_PROPERTY(qreal value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(qreal minValue READ minValue WRITE setMinValue NOTIFY rangeChanged)
    Q_PROPERTY(qreal maxValue READ maxValue WRITE setMaxValue NOTIFY rangeChanged)
    Q_PROPERTY(bool wholeNumbers READ wholeNumbers WRITE setWholeNumbers NOTIFY rangeChanged)
public:
    using UiElement::UiElement;
    qreal value() const { return value_; }
    // Clamped to the range (and rounded for whole numbers); a change calls onValueChanged.
    void setValue(qreal value);
    void setValueWithoutNotify(qreal value);
    qreal minValue() const { return min_; }
    void setMinValue(qreal value);
    qreal maxValue() const { return max_; }
    void setMaxValue(qreal value);
    bool wholeNumbers() const { return whole_; }
    void setWholeNumbers(bool value);
    Event<float> onValueChanged;
    // From the view: the player moved the handle.
    Q_INVOKABLE void move(qreal value);
signals:
    void valueChanged();
    void rangeChanged();

private:
    qreal Normalise(qreal v) const;
    qreal value_ = 0;
    qreal min_ = 0;
    qreal max_ = 1;
    bool whole_ = false;
};

class UiInput : public UiElement {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(
        int characterLimit READ characterLimit WRITE setCharacterLimit NOTIFY characterLimitChanged)
public:
    using UiElement::UiElement;
    QString text() const { return text_; }
    std::string textStd() const { return text_.toStdString(); }
    // Cut to the character limit; a change calls onValueChanged.
    void setText(const QString& value);
    void setText(const std::string& value) { setText(QString::fromStdString(value)); }
    void setTextWithoutNotify(const QString& value);
    int characterLimit() const { return limit_; }
    void setCharacterLimit(int limit);  // 0 = none
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;
    // From the view: the player typed / finished editing.
    Q_INVOKABLE void edit(const QString& value);
    Q_INVOKABLE void endEdit();
signals:
    void textChanged();
    void characterLimitChanged();

private:
    QString text_;
    int limit_ = 0;
};

class UiScroll : public UiElement {
    Q_OBJECT
    Q_PROPERTY(QPointF normalizedPosition READ normalizedPosition WRITE setNormalizedPosition NOTIFY
                   normalizedPositionChanged)
    Q_PROPERTY(QPointF contentPosition READ contentPosition WRITE setContentPosition NOTIFY
                   contentPositionChanged)
public:
    using UiElement::UiElement;
    QPointF normalizedPosition() const { return normalized_; }
    void setNormalizedPosition(QPointF value);  // each axis clamped to 0..1
    QPointF contentPosition() const { return content_; }
    void setContentPosition(QPointF value);
    Event<QPointF> onValueChanged;  // normalized position changed
signals:
    void normalizedPositionChanged();
    void contentPositionChanged();

private:
    QPointF normalized_;
    QPointF content_;
};

// Tweens on elements, owned by the given runner (normally a scene object's tweens()).
TweenHandle TweenPosition(TweenRunner& runner, UiElement& element, Vec2 to, double duration,
                          TweenOptions options = {});
TweenHandle TweenScale(TweenRunner& runner, UiElement& element, float to, double duration,
                       TweenOptions options = {});
TweenHandle TweenRotation(TweenRunner& runner, UiElement& element, float toDegrees, double duration,
                          TweenOptions options = {});
TweenHandle TweenSize(TweenRunner& runner, UiElement& element, Vec2 to, double duration,
                      TweenOptions options = {});
TweenHandle TweenFill(TweenRunner& runner, UiImage& image, float to, double duration,
                      TweenOptions options = {});

// A named screen element owned by parent, shown or hidden from the start.
template <class T>
T* MakeElement(QObject* parent, const char* name, bool active = true) {
    auto* element = new T(QString::fromLatin1(name), parent);
    element->setActive(active);
    return element;
}

}  // namespace Platform
