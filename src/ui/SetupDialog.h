#pragma once

#include <QDialog>

namespace orvex {

// Placeholder: being written.
class SetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit SetupDialog(QWidget* parent = nullptr);
};

} // namespace orvex
