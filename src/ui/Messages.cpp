#include "Messages.h"

#include <QMessageBox>

namespace orvex {

void MessageBoxSink::show(Icon icon, const QString& text, const QString& detail) {
    QMessageBox box(parent_);
    box.setWindowTitle(QStringLiteral("ORVEX-01"));
    box.setText(text);
    switch (icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    if (!detail.isEmpty())
        box.setInformativeText(detail);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

} // namespace orvex
