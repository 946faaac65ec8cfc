/*
 * Layers in-memory defaults under a QSettings store: reads try the store first, then the defaults,
 * while writes go to the store alone.
 */
#include "app/UserDefaults.h"

#include <QCoreApplication>

namespace tessul {

UserDefaults::UserDefaults(const QString& file)
    : settings_(file.isEmpty()
                    ? std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                  "Tessul", "Tessul")
                    : std::make_unique<QSettings>(file, QSettings::IniFormat)) {
    // The model is never torn down, so nothing else would write what a last change
    // left pending.
    if (auto* app = QCoreApplication::instance()) {
        // The settings object is the connection's context, so destroying it disconnects the lambda
        // before its raw pointer could dangle.
        QObject::connect(app, &QCoreApplication::aboutToQuit, settings_.get(),
                         [settings = settings_.get()] { settings->sync(); });
    }
}

UserDefaults::~UserDefaults() = default;

void UserDefaults::registerDefaults(const std::map<QString, QVariant>& defaults) {
    for (const auto& [key, value] : defaults) {
        // Registering a key again replaces its default; keys registered earlier stay.
        registered_[key] = value;
    }
}

QVariant UserDefaults::value(const QString& key) const {
    // Testing for the key, not the value, lets a stored false or 0 win over its default.
    if (settings_->contains(key)) {
        return settings_->value(key);
    }
    const auto it = registered_.find(key);
    return it == registered_.end() ? QVariant() : it->second;
}

void UserDefaults::setValue(const QString& key, const QVariant& value) {
    settings_->setValue(key, value);
}

void UserDefaults::sync() {
    settings_->sync();
}

} // namespace tessul
