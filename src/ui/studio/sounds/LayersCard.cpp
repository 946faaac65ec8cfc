/*
 * Keeps one LayerRow per layer of the stroke, in the stroke's order, and offers a menu that
 * appends new layers. Each edit goes to the model; the rows change only when sync brings the
 * stroke back. Rows are reused by layer id, so a change of values does not rebuild them. All rows
 * share one sample cache.
 */
#include "ui/studio/sounds/LayersCard.h"

#include "app/AppModel.h"
#include "ui/controls/CheckBox.h"
#include "ui/studio/sounds/LayerRow.h"
#include "ui/studio/sounds/SoundPreview.h"
#include "ui/theme/TextStyle.h"

#include "core/Limits.h"

#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tessul {

LayersCard::LayersCard(AppModel& model, QWidget* parent)
    : Card(QStringLiteral("Layers"), QStringLiteral("Real recordings, mixed and lined up"), parent),
      model_(model), samples_(model.library()),
      align_(new CheckBox(QStringLiteral("Line up attacks"), this)), rowsLayout_(new QVBoxLayout),
      add_(new QPushButton(QStringLiteral("+ Add a layer"), this)), menu_(new QMenu(add_)) {
    align_->setToolTip(QStringLiteral(
        "Snap every layer's first peak together so mixed recordings don't cancel each other out"));
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(10);
    add_->setFocusPolicy(Qt::NoFocus);
    add_->setFixedWidth(160);
    add_->setMenu(menu_);

    contentLayout()->setSpacing(10);
    contentLayout()->addWidget(align_, 0, Qt::AlignLeft);
    contentLayout()->addLayout(rowsLayout_);
    contentLayout()->addWidget(add_, 0, Qt::AlignLeft);

    connect(align_, &CheckBox::clicked, this,
            [this](bool on) { model_.editStroke([on](StrokeSpec& s) { s.alignAttacks = on; }); });
    // Filled each time it opens, so it lists the recordings and packs the model has at that
    // moment.
    connect(menu_, &QMenu::aboutToShow, this, &LayersCard::fillMenu);
}

void LayersCard::sync(const StrokeSpec& stroke) {
    align_->setChecked(stroke.alignAttacks);
    // The model refuses a stroke of more layers: no item may seem to add one.
    add_->setEnabled(stroke.layers.size() < Limits::layersPerStroke);

    // The rows the layers need, in the stroke's order, reusing a row per id (each row
    // once, for a board whose file repeats an id).
    std::vector<LayerRow*> spare = rows_;
    // With rows A, B, C and layers C, A, this becomes C, A and B is left in spare. Taking a
    // matched row out of spare gives a repeated id a second row of its own.
    std::vector<LayerRow*> wanted;
    wanted.reserve(stroke.layers.size());
    for (const LayerSpec& layer : stroke.layers) {
        const auto it = std::find_if(spare.begin(), spare.end(),
                                     [&](LayerRow* r) { return r->layerID() == layer.id; });
        LayerRow* row = nullptr;
        if (it != spare.end()) {
            row = *it;
            spare.erase(it);
        } else {
            row = new LayerRow(model_, samples_, this);
        }
        row->sync(layer);
        wanted.push_back(row);
    }
    for (LayerRow* gone : spare) {
        // Later: the click that removed this layer may still be running in the row.
        gone->hide();
        rowsLayout_->removeWidget(gone);
        gone->deleteLater();
    }
    // Skipped when the same rows stay in the same order. Otherwise all rows are taken out first,
    // because addWidget appends and would not reorder them. If a row was dropped above, the lists
    // always differ, so rows_ never keeps a pointer to a row that is about to be deleted.
    if (wanted != rows_) {
        for (LayerRow* row : wanted) {
            rowsLayout_->removeWidget(row);
        }
        for (LayerRow* row : wanted) {
            rowsLayout_->addWidget(row);
            row->show();
        }
        rows_ = std::move(wanted);
    }
}

// A bottomOut layer starts with -3 in the fourth argument, other parts with -10. This only edits
// the stroke; the menu items play the preview themselves afterwards.
void LayersCard::add(LayerPart part, const std::vector<std::string>& ids) {
    LayerSpec layer(part, ids, 0, part == LayerPart::bottomOut ? -3 : -10, 0);
    model_.editStroke([&](StrokeSpec& s) { s.layers.push_back(layer); });
}

void LayersCard::fillMenu() {
    // Also deletes the actions from the last opening, and their connections with them.
    menu_->clear();
    const SampleLibrary& library = model_.library();
    auto sampleItem = [this](const SampleInfo& info) {
        QAction* item = menu_->addAction(QString::fromStdString(info.name));
        // Part and id are copied, because the list that info refers to may be gone when the item
        // is chosen, as with the local list of user samples below.
        connect(item, &QAction::triggered, this, [this, part = info.part, id = info.id] {
            add(part, {id});
            playSoundPreview(model_);
        });
    };

    menu_->addSection(QStringLiteral("Parts"));
    for (const SampleInfo& info : library.infos()) {
        if (info.id.starts_with("part/")) {
            sampleItem(info);
        }
    }

    menu_->addSection(QStringLiteral("Whole keyboards"));
    for (const SoundPack& pack : model_.packs()) {
        std::vector<std::string> ids;
        // Only the files for regular keys are used. A pack with five of them reads "(all 5
        // presses)" and adds one layer holding five recordings.
        if (const auto it = pack.files.find(KeyClass::regular); it != pack.files.end()) {
            for (const auto& file : it->second) {
                ids.push_back(SampleLibrary::recordingId(pack.id(), file));
            }
        }
        const QString title = QString::fromStdString(pack.name()) + QStringLiteral(" (all ") +
                              QString::number(ids.size()) + QStringLiteral(" presses)");
        QAction* item = menu_->addAction(title);
        // The ids are moved into the handler, so the title, which needs their count, has to be
        // built before this.
        connect(item, &QAction::triggered, this, [this, ids = std::move(ids)] {
            add(LayerPart::bottomOut, ids);
            playSoundPreview(model_);
        });
    }

    const std::vector<SampleInfo> yours = library.userSamples();
    // The heading appears only when there is something to list under it.
    if (!yours.empty()) {
        menu_->addSection(QStringLiteral("Yours"));
        for (const SampleInfo& info : yours) {
            sampleItem(info);
        }
    }
}

} // namespace tessul
