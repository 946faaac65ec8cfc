/*
 * Creates the shared style on first use and never deletes it.
 */
#include "ui/controls/AppStyle.h"

#include <QStyleFactory>

namespace tessul {

AppStyle* AppStyle::shared() {
    static AppStyle* style = new AppStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    return style;
}

} // namespace tessul
