#include "Fonts.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>

namespace orvex {

namespace {
const QString kDesignFamily = QStringLiteral("DejaVu Sans");

QFont::HintingPreference designHinting(const QString& platform) {
    // Qt's windows platform draws hinted text with its GDI engine at 100 % scale, with hinted
    // widths, and under wine spreads each stem over two grey pixels. Vertical hinting alone
    // takes its DirectWrite engine instead, as Qt does itself on a scaled screen: the widths
    // the layout was made for, as on Linux's slight hinting, and stems as dark as there.
    return platform == QLatin1String("windows") ? QFont::PreferVerticalHinting
                                                : QFont::PreferDefaultHinting;
}

} // namespace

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
    font.setHintingPreference(designHinting(QGuiApplication::platformName()));
    QApplication::setFont(font);
    return true;
}

} // namespace orvex
