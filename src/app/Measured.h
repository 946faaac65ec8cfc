// The live diagnostics of the settings window, kept apart from the model so that
// their refresh redraws only the rows that show them. Main thread only.
#pragma once

#include "app/Diagnostics.h"

#include <QObject>

namespace tessul {

class Measured final : public QObject {
    Q_OBJECT
    Q_PROPERTY(tessul::Diagnostics diagnostics READ diagnostics NOTIFY diagnosticsChanged)
public:
    using QObject::QObject;

    const Diagnostics& diagnostics() const { return diagnostics_; }
    // Every assignment notifies, also of an unchanged value.
    void setDiagnostics(const Diagnostics& diagnostics);

signals:
    void diagnosticsChanged();

private:
    Diagnostics diagnostics_;
};

} // namespace tessul
