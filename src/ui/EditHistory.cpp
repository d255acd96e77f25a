/*
 * Keeps undo and redo as pairs of whole editor snapshots, and tells whether the state on screen
 * equals the one last marked clean. A notification from the editor comes in through record(),
 * which compares the state with last_ and pushes a Step when they differ. Undo and redo go the
 * other way, through apply(), where applying_ keeps the editor's answer to the restore from
 * becoming a new step.
 */
#include "EditHistory.h"

#include "ConfigFile.h"
#include "Report.h"

#include <QUndoCommand>

namespace orvex {

class EditHistory::Step : public QUndoCommand {
  public:
    Step(EditHistory& history, PanelEditor::Snapshot before, PanelEditor::Snapshot after,
         const QString& name)
        : QUndoCommand(name), history_(history), before_(std::move(before)),
          after_(std::move(after)) {}
    void undo() override { history_.apply(before_); }
    // The change was made before the step was pushed, which calls this once.
    void redo() override {
        if (!std::exchange(made_, true))
            return;
        history_.apply(after_);
    }

  private:
    EditHistory& history_;
    PanelEditor::Snapshot before_;
    PanelEditor::Snapshot after_;
    bool made_ = false;
};

EditHistory::EditHistory(PanelEditor& editor, QObject* parent)
    : QObject(parent), editor_(editor), last_(editor.snapshot()), clean_(editor.snapshot()) {}

void EditHistory::markClean() {
    clean_ = editor_.snapshot();
    tellIfCleanChanged();
}

void EditHistory::markPanelClean() {
    PanelEditor::Snapshot s = editor_.snapshot();
    // With no clean state to take a record from, an empty one stands in, so a site or legend on
    // screen still counts as unsaved.
    s.record = clean_ ? clean_->record : PanelRecord{};
    clean_ = s;
    tellIfCleanChanged();
}

void EditHistory::markUnsaved() {
    clean_.reset();
    tellIfCleanChanged();
}

bool EditHistory::isClean() const {
    return clean_ && *clean_ == editor_.snapshot();
}

void EditHistory::startFrom(const PanelEditor::Snapshot& s) {
    stack_.clear();
    apply(s);
}

void EditHistory::tellIfCleanChanged() {
    const bool clean = isClean();
    if (std::exchange(wasClean_, clean) != clean)
        emit cleanChanged(clean);
}

void EditHistory::record(const PanelEditor::Changes&) {
    emit changed();
    tellIfCleanChanged();
    if (applying_)
        return;
    // The name is taken before the comparison, so a change that comes to nothing uses it up
    // instead of leaving it to a later one.
    const QString name = std::exchange(nextName_, QString());
    PanelEditor::Snapshot now = editor_.snapshot();
    if (now == last_)
        return;
    PanelEditor::Snapshot before = std::exchange(last_, now);
    const QString shown = name.isEmpty() ? nameOf(before.model(), now.model()) : name;
    stack_.push(new Step(*this, std::move(before), std::move(now), shown));
}

void EditHistory::apply(const PanelEditor::Snapshot& s) {
    applying_ = true;
    editor_.restore(s);
    applying_ = false;
    // Without this, the next change would be recorded as starting from the state before the undo.
    last_ = s;
}

// A change of one setting says which; several, how many.
QString EditHistory::nameOf(const ConfigModel& before, const ConfigModel& after) const {
    files::ConfigFile a, b;
    a.model = before;
    b.model = after;
    const QStringList changed = files::differences(a, b);
    if (changed.size() == 1)
        return changed.first();
    return changed.isEmpty() ? tr("Change") : tr("%1 changes").arg(changed.size());
}

} // namespace orvex
