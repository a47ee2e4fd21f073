#pragma once
// What the main menu's QML binds to: every element of the menu's controllers by name (the
// controllers' element objects themselves), the screens other parts add to the popup hub, and
// the named actions of its buttons.
//
//   ui["txtGold"].text, ui["popNoti"].active, ui["popNoti/Board/TextTitle"].text …
//   screens["shop"]   the view object a hub screen was added with (AddScreen)
//   press("PlayBtn")  runs the action registered under that name (or clicks the button element)
//   move("sliderMusic", 3)  moves a slider element, or runs a value action

#include <QHash>
#include <QObject>
#include <QVariantMap>
#include <functional>

namespace Menus {

class MainMenuView : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap ui READ ui CONSTANT)
    Q_PROPERTY(QVariantMap screens READ screens NOTIFY screensChanged)
    Q_PROPERTY(bool developer READ developer CONSTANT)
    // Set by automation (--choose-file): file dialogs answer with this file instead of opening.
    Q_PROPERTY(QString presetFile READ presetFile CONSTANT)
    // The player's chosen skins, for the menu's pictures.
    Q_PROPERTY(int background READ background NOTIFY recordChanged)
    Q_PROPERTY(int board READ board NOTIFY recordChanged)
    Q_PROPERTY(int pieceSet READ pieceSet NOTIFY recordChanged)

public:
    explicit MainMenuView(QObject* parent = nullptr) : QObject(parent) {}

    QVariantMap ui() const { return ui_; }
    QVariantMap screens() const { return screens_; }
    bool developer() const;
    static inline QString automationFile;
    QString presetFile() const { return automationFile; }
    int background() const;
    int board() const;
    int pieceSet() const;
    // The player record changed (skins, gold, name).
    void RefreshRecord() { emit recordChanged(); }

    // Adds every element under root by its path of names ("popNoti/Board/Ok"), after prefix
    // when one is given ("profile/txtName").
    void AddElements(QObject& root, const QString& prefix = {});
    void AddScreen(const QString& name, QObject* view);
    void AddAction(const QString& name, std::function<void()> action);
    // An action that takes a number (a drag distance), run by move().
    void AddValueAction(const QString& name, std::function<void(double)> action);
    // An action that takes a text (a chosen file), run by choose().
    void AddTextAction(const QString& name, std::function<void(const QString&)> action);
    QObject* Element(const QString& path) const { return ui_.value(path).value<QObject*>(); }

    Q_INVOKABLE void press(const QString& name);
    // A slider or switch moved by the player.
    Q_INVOKABLE void move(const QString& name, double value);
    // Text typed into an input field, then finished.
    Q_INVOKABLE void edit(const QString& name, const QString& text);
    // A choice made outside the game's screens (a file from the desktop's dialog).
    Q_INVOKABLE void choose(const QString& name, const QString& value);

signals:
    void screensChanged();
    void recordChanged();

private:
    void Add(QObject& node, const QString& prefix);
    QVariantMap ui_;
    QVariantMap screens_;
    QHash<QString, std::function<void()>> actions_;
    QHash<QString, std::function<void(double)>> valueActions_;
    QHash<QString, std::function<void(const QString&)>> textActions_;
};

}  // namespace Menus
