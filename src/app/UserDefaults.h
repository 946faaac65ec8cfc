// The application's settings, by key, in a QSettings file (~/.config/Tessul/Tessul.conf
// unless a file is given). Registered defaults answer for keys that were never
// written and are never written themselves, so a first run leaves no file behind.
// Writes reach the file at the next turn of the event loop (a burst of writes, as a
// slider drag makes, becomes one), and at the latest when the application quits.
#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>

namespace tessul {

class UserDefaults {
public:
    // `file` empty: the user's own settings.
    explicit UserDefaults(const QString& file = {});
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // Writes nothing.
    void registerDefaults(const std::map<QString, QVariant>& defaults);

    // The stored value, else the registered default, else an invalid value.
    QVariant value(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);

    // Writes what is pending now.
    void sync();
    QString fileName() const { return settings_->fileName(); }

private:
    std::unique_ptr<QSettings> settings_;
    std::map<QString, QVariant> registered_;
};

} // namespace tessul
