#pragma once

#include "PanelEditor.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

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
    // What is on screen is what was last read, written, opened or saved.
    void markClean() { stack_.setClean(); }
    [[nodiscard]] bool isClean() const { return stack_.isClean(); }

  private:
    class Step;
    void apply(const PanelEditor::Snapshot& s);
    QString nameOf(const ConfigModel& before, const ConfigModel& after) const;

    PanelEditor& editor_;
    QUndoStack stack_;
    PanelEditor::Snapshot last_;
    QString nextName_;
    bool applying_ = false;
};

} // namespace orvex
