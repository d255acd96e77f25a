#pragma once

#include "Dialogs.h"
#include "PanelRecord.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace orvex {

// The site's texts, each in a box of its own that takes no more than the file keeps. OK keeps
// them only when each is plain text; else the box at fault takes focus and says why.
class SiteDialog : public QDialog {
    Q_OBJECT
  public:
    SiteDialog(const SiteRecord& site, QWidget* parent = nullptr);
    [[nodiscard]] SiteRecord site() const;
    [[nodiscard]] QLineEdit* box(std::size_t field) const { return boxes_[field]; }
    [[nodiscard]] QString problem() const;
    void accept() override;

  private:
    std::array<QLineEdit*, 5> boxes_{};
    QLabel* problem_ = nullptr;
};

// The 64 inputs in a table: the legend to edit, the role and contact shown for reference.
class LegendsDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kLegendColumn = 1;
    LegendsDialog(const Legends& legends, const Dialogs::Shown& shown, int first,
                  QWidget* parent = nullptr);
    [[nodiscard]] Legends legends() const;
    [[nodiscard]] QTableWidget* table() const { return table_; }
    [[nodiscard]] QString problem() const;
    void accept() override;

  private:
    QTableWidget* table_ = nullptr;
    QLabel* problem_ = nullptr;
};

} // namespace orvex
