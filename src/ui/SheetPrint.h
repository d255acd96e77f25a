#pragma once

#include "Sheet.h"

#include <QPageLayout>

class QLocale;
class QPagedPaintDevice;
class QTextDocument;

namespace orvex {

// The commissioning sheet as a document to print, laid out as the HTML page is.
void setSheet(QTextDocument& document, const files::Sheet& sheet);
// The page a sheet is made on where no printer says: A4, or Letter where that is the custom.
[[nodiscard]] QPageLayout sheetPageLayout(const QLocale& locale);
// Prints it on a printer or into a PDF, the same way for both.
void printSheet(QTextDocument& document, QPagedPaintDevice& device);

} // namespace orvex
