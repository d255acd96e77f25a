#include "Fonts.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>

namespace orvex {

namespace {
const QString kDesignFamily = QStringLiteral("DejaVu Sans");
}

QString bundledFontFolder() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fonts"));
}

bool useDesignFont(const QString& bundledFolder) {
    const QDir folder(bundledFolder);
    for (const QString& face : folder.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(folder.filePath(face));
    if (!QFontDatabase::families().contains(kDesignFamily))
        return false;
    QFont font = QApplication::font();
    font.setFamily(kDesignFamily);
    QApplication::setFont(font);
    return true;
}

} // namespace orvex
