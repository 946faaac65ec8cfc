// Opens the application's windows by id ("main", "studio", "settings"): the first
// time from its scene, with the scene's title and size; every time shown, raised and
// brought in front of other applications. Closing a window only hides it, so the next
// open finds it as it was. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>

namespace tessul {

class AppModel;

class Windows : public QObject {
    Q_OBJECT
public:
    explicit Windows(AppModel& model, QObject* parent = nullptr);
    ~Windows() override;
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    // The window, made when it did not exist; null for an id no scene has.
    QWidget* open(const QString& id);
    // The window a user opens Tessul in: the Studio while the advanced editor is on,
    // else the main window.
    QWidget* openEveryday();
    // The window if it has been made, else null.
    QWidget* find(const QString& id) const;

signals:
    // A window was made for the first time.
    void made(const QString& id, QWidget* window);

private:
    AppModel& model_;
    std::map<QString, QPointer<QWidget>> windows_;
};

} // namespace tessul
