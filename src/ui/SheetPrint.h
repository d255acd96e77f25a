#pragma once

#include "Sheet.h"

class QPagedPaintDevice;
class QTextDocument;

namespace orvex {

// The commissioning sheet as a document to print, laid out as the HTML page is.
void setSheet(QTextDocument& document, const files::Sheet& sheet);
// Prints it on a printer or into a PDF, the same way for both.
void printSheet(QTextDocument& document, QPagedPaintDevice& device);

} // namespace orvex
