#include "SheetPrint.h"

#include <QFont>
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

void printSheet(QTextDocument& document, QPagedPaintDevice& device) {
    document.print(&device);
}

} // namespace orvex
