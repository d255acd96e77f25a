#pragma once

#include "PanelEditor.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <optional>

namespace orvex {

// Every change of the editor's state as a step that can be undone and redone: each
// notification the state gives is one step, so a group command, a ChangeAll, a read or an
// Open is one. Undoing restores the state as it was, which the window then draws like any
// other change. The panel's address is not part of a step.
class EditHistory : public QObject {
    Q_OBJECT
  public:
    explicit EditHistory(PanelEditor& editor, QObject* parent = nullptr);

    QUndoStack& stack() { return stack_; }
    // The name of the next change ("Read", "NC(all)"); a change without one is named by what
    // it changed ("INPUT 9 contact: NC → NO").
    void nameNext(const QString& name) { nextName_ = name; }
    // Takes the change the editor just told of; a change undo or redo made is not one.
    void record(const PanelEditor::Changes& changes);
    // What is on screen now is what was last read, written, opened or saved. Clean is a state,
    // not a place in the history: undoing back to it, by whatever steps, is clean again.
    void markClean();
    // What is on screen is what the panel holds: its settings. The site and the legends, which
    // no panel holds, are kept only where they were when last marked clean.
    void markPanelClean();
    // What is on screen is kept nowhere, whatever it is (work brought back after a crash).
    void markUnsaved();
    [[nodiscard]] bool isClean() const;
    // Makes the editor hold `s` as where the history begins, with no step to undo.
    void startFrom(const PanelEditor::Snapshot& s);

  signals:
    // After every change of the state, undo and redo included.
    void changed();
    void cleanChanged(bool clean);

  private:
    class Step;
    void apply(const PanelEditor::Snapshot& s);
    void tellIfCleanChanged();
    QString nameOf(const ConfigModel& before, const ConfigModel& after) const;

    PanelEditor& editor_;
    QUndoStack stack_;
    PanelEditor::Snapshot last_;
    QString nextName_;
    bool applying_ = false;
    // The state the last read, write, Open or save left; none when none holds what is shown.
    std::optional<PanelEditor::Snapshot> clean_;
    bool wasClean_ = true;
};

} // namespace orvex
