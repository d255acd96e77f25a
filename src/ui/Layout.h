#pragma once

#include <QFont>

#include <QWidget>

#include <span>
#include <utility>
#include <vector>

namespace orvex {

// What a row of a window's control table creates.
enum class Kind {
    Panel,     // QGroupBox with its caption
    Frame,     // QFrame, a plain box without caption
    Option,    // QRadioButton
    Check,     // QCheckBox
    Label,     // QLabel
    Text,      // QLineEdit
    Button,    // QPushButton
    List,      // EditableList, filled later
    Combo,     // editable QComboBox, filled later
    ShownList, // disabled QComboBox showing its caption as its only entry
    ShownText, // disabled QLineEdit showing its caption
};

// One control: its name, what it is, what it says, and where it stands in twips within its
// parent, which is named by an earlier row (or the table's root when there is none).
struct ControlRow {
    const char* name;
    Kind kind;
    const char* caption;
    int left;
    int top;
    int width;
    int height;
    const char* parent = nullptr;
};

// The controls a table created, by name. A name the table lacks, or a row of another kind
// than the code takes it for, is a slip in the program: it stops at start with both named.
class BuiltControls {
  public:
    template <class T> T* get(const char* name) const {
        T* control = findAs<T>(name);
        if (!control)
            qFatal("control %s is a %s, not a %s", name, find(name)->metaObject()->className(),
                   T::staticMetaObject.className());
        return control;
    }
    // nullptr when the control is not a T.
    template <class T> T* findAs(const char* name) const { return qobject_cast<T*>(find(name)); }
    QWidget* find(const char* name) const;

  private:
    friend BuiltControls buildControls(QWidget* root, std::span<const ControlRow> rows);
    std::vector<std::pair<const char*, QWidget*>> widgets_;
};

// Creates every row's control, in table order.
BuiltControls buildControls(QWidget* root, std::span<const ControlRow> rows);

// Names a list for screen readers. On Linux they name a list by the label it is labelled by
// (its accessible name is its current value), so the list gets a label of its own beside it,
// never shown, so that the window looks as it did. The list must already have its object name.
void nameList(QWidget* list, const QString& name);

// The font semi-condensed: by its stretch where the font system picks a face by width
// (fontconfig), and by the condensed face's own family where faces are families (Windows names
// DejaVu Sans's narrow face "DejaVu Sans Condensed").
[[nodiscard]] QFont semiCondensed(QFont font);

} // namespace orvex
