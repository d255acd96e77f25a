#include "SetupDialog.h"

namespace orvex {
SetupDialog::SetupDialog(QWidget* parent) : QDialog(parent) {}
} // namespace orvex
