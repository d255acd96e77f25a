#pragma once

#include <QString>

namespace orvex {

// The window's layout is made for the metrics of DejaVu Sans. Windows has no such font, so its
// package brings it in a folder beside the program: the faces there are loaded, and DejaVu Sans,
// where the system or the folder has it, becomes the application's font at the size it had
// (on Qt's windows platform hinted vertically only, which draws it with DirectWrite).
// Returns whether DejaVu Sans is the application's font.
bool useDesignFont(const QString& bundledFolder);

// The folder the package keeps the fonts in: "fonts" beside the program.
[[nodiscard]] QString bundledFontFolder();

} // namespace orvex
