#include "InputProperties.h"

namespace orvex {
InputProperties::InputProperties(QWidget* parent) : QWidget(parent) {}
} // namespace orvex
