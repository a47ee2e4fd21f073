// The locale as QML sees it: the singleton Loc, whose table t holds every text of the chosen
// language (falling back to the device texts, then English) and changes as the language does.
//
//   Text { text: Loc.t.TXT_PLAY; font.family: Loc.font }
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantMap>

class QQmlEngine;
class QJSEngine;

class LocaleBinding : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Loc)
    QML_SINGLETON
    Q_PROPERTY(QVariant t READ t NOTIFY changed)
    Q_PROPERTY(QString code READ code NOTIFY changed)
    // The chosen language's font family (Theme.font follows it).
    Q_PROPERTY(QString font READ font NOTIFY changed)

public:
    explicit LocaleBinding(QObject* parent = nullptr);
    ~LocaleBinding() override;
    static LocaleBinding* create(QQmlEngine* qml, QJSEngine* js);

    QVariant t() const;
    // Two-letter code of the chosen language ("en", "vi").
    QString code() const;
    QString font() const { return font_; }
    // Used when the language names no font, or one that is not installed.
    static constexpr const char* kDefaultFont = "Noto Sans";
    // A text some part of the game wrote in English, in the chosen language when the English
    // table has it (templates with {0} too); otherwise as it came. Pass Loc.code so a binding
    // follows the language: Loc.tr(text, Loc.code).
    Q_INVOKABLE QString tr(const QString& english, const QString& code = {}) const;
    // The player's name as shown: the name the game gave in the chosen language, a name of their
    // own as it is. Loc.playerName(name, Loc.code).
    Q_INVOKABLE QString playerName(const QString& name, const QString& code = {}) const;

signals:
    void changed();

private:
    void Rebuild();
    std::uint64_t listener_ = 0;
    // Every binding reads the table; it is built once per language.
    QVariantMap table_;
    QString font_ = QString::fromLatin1(kDefaultFont);
};
