#include "SheetPrint.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace orvex {

void setSheet(QTextDocument& document, const files::Sheet& sheet) {
    document.setHtml(files::render(sheet, files::SheetFormat::Html));
    // Without ligatures, so that the PDF's text says "config" and "Off", for search, copying and
    // screen readers, and not "conﬁg" and "Oﬀ".
    QTextCharFormat plain;
    plain.setFontStyleStrategy(QFont::PreferNoShaping);
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    all.mergeCharFormat(plain);
    document.setMetaInformation(QTextDocument::DocumentTitle, sheet.title);
}

QPageLayout sheetPageLayout(const QLocale& locale) {
    const bool letter = locale.measurementSystem() == QLocale::ImperialUSSystem;
    return QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
}

// Laid out on the page's own printable area at the device's resolution, so that the margins
// are the page's alone, and no page number is added: the sheet is one page.
void printSheet(QTextDocument& document, QPagedPaintDevice& device) {
    document.documentLayout()->setPaintDevice(&device);
    document.setDocumentMargin(0);
    document.setPageSize(QSizeF(device.width(), device.height()));
    document.print(&device);
}

} // namespace orvex
