/*
 * Renders the entries of snapshotPictures() to PNG files, first in the light and then in the dark
 * appearance. runIfAsked() puts writeAll() on a timer; writeAll() switches the shared Theme,
 * prepares the model, builds a fresh view and hands it to save(). A picture that fails is counted
 * and logged, and the rest still run. save() waits in a nested event loop, so other main-thread
 * work can run in the middle of a round.
 */
#include "ui/app/Snapshot.h"

#include "app/AppModel.h"
#include "app/SystemLog.h"
#include "ui/app/SnapshotPictures.h"
#include "ui/theme/Theme.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace tessul::Snapshot {

namespace {

constexpr int startDelayMs = 1500;
constexpr int settleMs = 400;

// Blocks the caller but keeps events flowing, so that queued layout, paint and timer work of the
// view gets done before it is drawn.
void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Draws `view` off screen and writes it to `file`; false when nothing was written.
bool save(QWidget& view, const std::optional<QSize>& size, const QString& file) {
    // Must be set before show(): the view then goes through showing and layout without appearing
    // to the user.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    // The window background behind every edge, as a window would show it.
    view.setAutoFillBackground(true);
    if (size) {
        view.resize(*size);
    } else {
        view.adjustSize();
    }
    view.show();
    settle(settleMs);
    const QImage image = view.grab().toImage();
    if (image.isNull()) {
        return false;
    }
    // QSaveFile puts the file in place only on commit(), so a failed encoding leaves an earlier
    // picture of that name as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG")) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

void log(const QString& line) {
    SystemLog::write(line.toStdString());
}

} // namespace

void runIfAsked(AppModel& model, Windows& windows, const std::optional<QString>& folder,
                std::function<void(int status)> done) {
    if (!folder) {
        return;
    }
    QDir().mkpath(*folder); // a folder that cannot be made fails each picture below
    // With the model as context the timer is dropped if the model goes first. `windows` is held by
    // reference and must still exist when it fires; the folder is copied.
    QTimer::singleShot(startDelayMs, &model, [&model, &windows, path = *folder, done] {
        const int missing = writeAll(model, windows, path);
        if (done) {
            done(missing == 0 ? 0 : 1);
        }
    });
}

int writeAll(AppModel& model, Windows& windows, const QString& folder) {
    const QString path = QFileInfo(folder).absoluteFilePath();
    const Appearance before = Theme::instance().appearance();
    int missing = 0;
    int written = 0;
    for (const auto& [appearance, suffix] :
         {std::pair{Appearance::light, "light"}, std::pair{Appearance::dark, "dark"}}) {
        Theme::use(appearance);
        for (const SnapshotPicture& picture : snapshotPictures()) {
            if (picture.before) {
                picture.before(model);
            }
            // Lives until the end of this round, so `after` changes the model while the view still
            // exists. `after` runs for a failed picture too.
            const std::unique_ptr<QWidget> view(picture.make(model, windows));
            const QString file = QDir(path).filePath(
                picture.name + QLatin1Char('-') + QLatin1String(suffix) + QStringLiteral(".png"));
            if (save(*view, picture.size, file)) {
                ++written;
            } else {
                ++missing;
                log(QStringLiteral("Tessul snapshot: could not write ") + file);
            }
            if (picture.after) {
                picture.after(model);
            }
        }
    }
    // The theme is shared by the whole application, so the user's appearance is put back.
    Theme::use(before);
    if (missing == 0) {
        log(QStringLiteral("Tessul snapshot: saved to ") + path);
    } else {
        log(QStringLiteral("Tessul snapshot: saved %1 of %2 pictures to ")
                .arg(written)
                .arg(written + missing) +
            path);
    }
    return missing;
}

} // namespace tessul::Snapshot
