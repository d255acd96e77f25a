#pragma once

#include <QWidget>

namespace orvex {

// Placeholder: being written.
class InputProperties : public QWidget {
    Q_OBJECT
public:
    explicit InputProperties(QWidget* parent = nullptr);
};

} // namespace orvex
