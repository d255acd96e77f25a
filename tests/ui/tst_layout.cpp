// The fixed surface of the windows: every control by name, with its kind, caption, enabled
// state at start and place in twips. The figures are written out here on their own, so that a
// slip in the code that builds the windows shows up as a difference.
#include "EditableList.h"
#include "InputProperties.h"
#include "Layout.h"
#include "MainWindow.h"
#include "Messages.h"
#include "PortSettings.h"
#include "RecordingSink.h"
#include "Screen.h"
#include "SetupDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace orvex;

namespace {

// The negative value cannot be mistaken for a place or size in the tables, which are all zero or
// more. misplaced() skips a length set to it, and twipsText() prints it as "?".
constexpr int kOpen = -1; // a length left to the toolkit

// Kinds as the rows name them: the class, and whether a list or text box takes typing.
const char* const kOption = "QRadioButton";
const char* const kCheck = "QCheckBox";
// The suffix has to match letter for letter what kindOf() appends, as the rows are compared as
// whole strings.
const char* const kEditList = "orvex::EditableList, editable";
const char* const kList = "QComboBox";
const char* const kEditCombo = "QComboBox, editable";
const char* const kText = "orvex::TextField";
// No read-only suffix here: the dialog's two such boxes are held back by being disabled, which
// their rows state in the enabled column.
const char* const kShownText = "QLineEdit"; // shown, never typed into
const char* const kReadOnlyText = "orvex::TextField, read-only";
const char* const kLabel = "QLabel";
const char* const kButton = "QPushButton";
const char* const kPanel = "QGroupBox";
// Kinds are compared by exact class name, so this stands for a plain frame and does not accept a
// label, although QLabel derives from QFrame.
const char* const kFrame = "QFrame";
const char* const kEditor = "orvex::InputProperties";
const char* const kPages = "orvex::InputPages";

// A pixel is 15 twips (1440 to the inch at 96 pixels to the inch), so 975 twips are 65 pixels. The
// division drops any remainder, and kOpen would come out as 0, so it has to be tested for before
// the call.
int px(int twips) {
    return twips / 15;
}

// Starts from the class name in the meta-object, namespace included, and adds what the class alone
// does not tell. A subclass with its own meta-object is therefore a different kind from its base.
QString kindOf(const QWidget* w) {
    QString kind = QString::fromLatin1(w->metaObject()->className());
    // The cast also takes subclasses of QComboBox, which is how an EditableList comes to carry the
    // suffix as well.
    if (const auto* c = qobject_cast<const QComboBox*>(w); c && c->isEditable())
        kind += QLatin1String(", editable");
    if (const auto* e = qobject_cast<const QLineEdit*>(w); e && e->isReadOnly())
        kind += QLatin1String(", read-only");
    return kind;
}

// What the user reads on the control, taken by the first cast that fits. The order matters for
// labels: a QLabel is a QFrame too and has to be caught before the frame branch, which looks at
// child labels instead. A widget that fits no branch gives a null string, which compares equal to
// an empty caption.
QString captionOf(const QWidget* w) {
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (const auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (qobject_cast<const QFrame*>(w)) {
        // A plain frame's caption is an unnamed label of its own; named labels are elements.
        QStringList texts;
        // Direct children only, so that a label deeper down is not taken for this frame's caption.
        for (const QLabel* l : w->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (l->objectName().isEmpty())
                texts << l->text();
        // No unnamed label gives an empty caption, as the delay frames below the first row expect;
        // two would show as "a|b" and so fail the comparison instead of hiding one another.
        return texts.join(QLatin1Char('|'));
    }
    return {};
}

// The one widget below root with that name. Every editor repeats its element names (and its
// frame names are also page-frame names), so what lies inside an editor counts only when the
// search starts at that editor.
QWidget* unique(const QWidget* root, const QString& name) {
    // Null is returned for no match and for several alike, which is why the callers' messages say
    // "no single" rather than "missing".
    QWidget* found = nullptr;
    for (QWidget* c : root->findChildren<QWidget*>(name)) {
        bool insideEditor = false;
        // The climb ends at root, so root itself being an editor does not count. From the pages,
        // "Frame7" skips each editor's own frame and finds the page's; from InputP1, the same name
        // finds the editor's frame, whose parent is root.
        for (const QWidget* p = c->parentWidget(); p && p != root; p = p->parentWidget())
            insideEditor = insideEditor || qobject_cast<const InputProperties*>(p);
        if (insideEditor)
            continue;
        // A second match outside the editors makes the name ambiguous; picking the first would let
        // a test pass on the wrong widget.
        if (found)
            return nullptr;
        found = c;
    }
    return found;
}

// The place of w in the container's coordinates, however many widgets lie between them; geometry()
// would be relative to the direct parent only. The container has to be an ancestor of w, as
// mapTo() requires.
QRect rectIn(const QWidget* w, const QWidget* container) {
    return QRect(w->mapTo(container, QPoint(0, 0)), w->size());
}

// Formats the four lengths for failure messages, so that they can be held against the figures in
// the tables.
QString twipsText(int left, int top, int width, int height) {
    const auto n = [](int v) { return v == kOpen ? QStringLiteral("?") : QString::number(v); };
    return QStringLiteral("(%1, %2, %3 x %4)").arg(n(left), n(top), n(width), n(height));
}

// Empty when the rectangle stands where the given lengths say; else both sides in twips.
QString misplaced(const QRect& r, int left, int top, int width, int height) {
    // The comparison is made in whole pixels and only the message goes back to twips. A width
    // wanted as 975 is 65 pixels; a widget 64 pixels wide is reported as 960.
    const int want[] = {left, top, width, height};
    const int got[] = {r.x(), r.y(), r.width(), r.height()};
    // The first length that differs ends the search, but the message shows all four, so one run
    // tells the whole displacement. kOpen is tested before px() is applied.
    for (int i = 0; i < 4; ++i)
        if (want[i] != kOpen && px(want[i]) != got[i])
            return QStringLiteral("at %1 twips, expected %2")
                .arg(twipsText(r.x() * 15, r.y() * 15, r.width() * 15, r.height() * 15),
                     twipsText(left, top, width, height));
    return {};
}

// A macro and not a function, because QVERIFY2 leaves the function it stands in: from a helper,
// the test itself would carry on after a failure. The do-while makes it one statement, and the
// text is computed once for both the check and the message.
#define VERIFY_PLACED(what, rect, left, top, width, height)                                        \
    do {                                                                                           \
        const QString why = misplaced(rect, left, top, width, height);                             \
        QVERIFY2(why.isEmpty(), qPrintable(QString(what) + QLatin1String(" ") + why));             \
    } while (false)

// The one place the dialog is constructed.
std::unique_ptr<SetupDialog> makeSetupDialog(MessageSink& sink, PortSettings& settings) {
    return std::make_unique<SetupDialog>(sink, settings);
}

// The elements of an input editor: frames relative to the editor (empty frame), the rest
// relative to their frame.
struct Element {
    // Empty, not null, for an element that stands directly in the editor: fixedGeometry_data reads
    // the first character to tell the two cases apart.
    const char* frame;
    const char* name;
    const char* kind;
    const char* caption; // %1 stands for the input number
    int left, top, width, height;
};
// One table serves every editor checked. The frames overlap: Frame7 ends at 120 + 1335 = 1455
// twips while Frame6 starts at 1320, nine pixels earlier, so a frame's left edge cannot be derived
// from the width of the one before.
const Element kEditorElements[] = {
    {"", "Frame7", kFrame, "", 120, 0, 1335, 975},
    {"", "Frame6", kFrame, "", 1320, 0, 1335, 975},
    {"", "Frame3", kFrame, "", 2520, 0, 1335, 975},
    {"", "Frame4", kFrame, "", 3840, 0, 1815, 975},
    {"Frame7", "lblInput", kLabel, "INPUT %1", 120, 240, 1095, 255},
    {"Frame7", "ChkIndicator", kCheck, "Indicator", 120, 600, 975, 255},
    {"Frame6", "OptNo", kOption, "NO", 240, 240, 855, 255},
    {"Frame6", "OptNc", kOption, "NC", 240, 600, 975, 255},
    {"Frame3", "OptManual", kOption, "Manual", 240, 240, 855, 255},
    {"Frame3", "OptAuto", kOption, "Auto", 240, 600, 975, 255},
    {"Frame4", "OptBuzzer", kOption, "Buzzer", 120, 240, 855, 255},
    {"Frame4", "OptBell", kOption, "Bell", 120, 600, 735, 255},
    {"Frame4", "ChkBoth", kCheck, "Both", 960, 480, 735, 255},
};

} // namespace

// Checks one main window and one setup dialog, built once in initTestCase and shared by the tests,
// against tables of figures in twips. Each _data function supplies rows; its test finds the widget
// by name through resolve() or unique(), then compares kind, caption, state and place. The tests
// do not click or type, so the start state the rows describe holds whichever test runs first; one
// that operates a control would have to build a window of its own, as controlKinds does with its
// widgets.
class TestLayout : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanupTestCase();

    void windows();
    void fixedGeometry_data();
    void fixedGeometry();
    void panelControls_data();
    void panelControls();
    void panelArrangement_data();
    void panelArrangement();
    void setupLabelsAlignRight();
    void menus();
    void tabCaptions();
    void pages_data();
    void pages();
    void inputSlots_data();
    void inputSlots();
    void controlKinds();

  private:
    QWidget* resolve(const QString& path) const;
    // Null unless exactly one such widget exists, so callers verify it before searching below it.
    QWidget* inputPages() const { return unique(main_.get(), QStringLiteral("SSTab1")); }

    // Members are destroyed in reverse order, so even without cleanupTestCase the windows go
    // before the sink and settings they were given, and the store before the directory its file
    // lies in.
    QTemporaryDir dir_;
    std::unique_ptr<QSettings> store_;
    std::unique_ptr<PortSettings> settings_;
    RecordingSink sink_;
    std::unique_ptr<MainConfigWindow> main_;
    std::unique_ptr<SetupDialog> setup_;
};

// Builds the shared windows in order of need: store, settings, main window, dialog. The store's
// file lies in a fresh temporary directory, so settings kept by an earlier run or by the user
// cannot change what the dialog's rows expect.
void TestLayout::initTestCase() {
    QVERIFY(dir_.isValid());
    store_ = std::make_unique<QSettings>(dir_.filePath(QStringLiteral("ORVEX-01.conf")),
                                         QSettings::IniFormat);
    settings_ = std::make_unique<PortSettings>(*store_);

    main_ = std::make_unique<MainConfigWindow>(sink_);
    main_->show(); // the width limit trims the window when it is first shown
    setup_ = makeSetupDialog(sink_, *settings_);
    // Shown like the main window, so that pending layout work is done before any test reads a
    // position.
    setup_->show();
}

// Takes things down in the reverse order of initTestCase: the dialog before the settings it was
// given, the settings before the store they were built on. The store may still write its file as
// it goes, and the directory is there until the test object itself is destroyed.
void TestLayout::cleanupTestCase() {
    setup_.reset();
    main_.reset();
    settings_.reset();
    store_.reset();
}

// "frmMainConfig" is the main window's client area below its menu bar, "frmSetup" the dialog;
// any other path starts at a named control of the main window, an input's built with its page.
QWidget* TestLayout::resolve(const QString& path) const {
    // Has to come before the look-up: for a path such as "InputP37/Frame6" the editor does not
    // exist until its page is built, and unique() would return null.
    screen::needInputOf(*main_, path);
    const QStringList parts = path.split(QLatin1Char('/'));
    QWidget* at = nullptr;
    if (parts[0] == QLatin1String("frmMainConfig"))
        at = main_->centralWidget();
    else if (parts[0] == QLatin1String("frmSetup"))
        at = setup_.get();
    else
        at = unique(main_.get(), parts[0]);
    // Each part is searched below the widget found for the part before. That lets
    // "InputP37/Frame6" reach the editor's frame, since the second search starts at the editor.
    // The walk stops at the first part without a single match and returns null.
    for (qsizetype i = 1; at && i < parts.size(); ++i)
        at = unique(at, parts[i]);
    return at;
}

// size() leaves out the frame the window system draws. The main window should be 14460 / 15 = 964
// by 10950 / 15 = 730 pixels, a width that holds only after it has been shown; the dialog should
// be 193 by 229.
void TestLayout::windows() {
    QCOMPARE(main_->objectName(), QStringLiteral("frmMainConfig"));
    QCOMPARE(main_->windowTitle(), QStringLiteral("ORVEX-01 Configuration V 2.4"));
    QCOMPARE(main_->size(), QSize(px(14460), px(10950)));
    QCOMPARE(setup_->objectName(), QStringLiteral("frmSetup"));
    QCOMPARE(setup_->windowTitle(), QStringLiteral("Setup"));
    QCOMPARE(setup_->size(), QSize(px(2895), px(3435)));
}

// Rows for controls whose place is fixed to the pixel. Lengths are relative to the container named
// in the first column, so moving a container does not disturb the rows of what stands inside it.
void TestLayout::fixedGeometry_data() {
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    const auto row = [](const char* container, const char* name, const char* kind,
                        const QString& caption, bool enabled, int left, int top, int width,
                        int height) {
        // The tag joins container and name because names repeat: "Command1" and the elements of
        // both editors would otherwise give rows that cannot be told apart in a report.
        QTest::addRow("%s/%s", container, name)
            << QString::fromLatin1(container) << QString::fromLatin1(name)
            << QString::fromLatin1(kind) << caption << enabled << left << top << width << height;
    };
    const auto s = [](const char* text) { return QString::fromLatin1(text); };

    // Top band.
    row("frmMainConfig", "fraNoOfPoint", kPanel, s("NO.Of Point."), true, 120, 120, 2055, 1575);
    // Neighbouring panels of the band share an edge one pixel wide: the first ends at 120 + 2055 =
    // 2175 twips and this one starts at 2160. The same 15 twips recur along the row, so changing
    // one width means moving the panels after it.
    row("frmMainConfig", "fraAutoAck", kPanel, s("Auto Ack. Setting"), true, 2160, 120, 1815, 1575);
    row("frmMainConfig", "fraFlash", kPanel, s("Flash Timming"), true, 3960, 120, 3015, 1575);
    row("frmMainConfig", "fraModbus", kPanel, s("Modbus Setting"), true, 6960, 120, 2055, 1575);
    row("frmMainConfig", "fraInputDelay", kPanel, s("Input Delay"), true, 9000, 120, 1575, 1575);
    row("frmMainConfig", "fraRingback", kPanel, s("Ringback"), true, 10560, 120, 3495, 1575);

    // Group buttons, column by column, top row over bottom row.
    row("frmMainConfig", "alarm_btn", kButton, s("Alarm(all)"), true, 2520, 1680, 975, 495);
    // The lower row starts 480 twips under the upper while the buttons are 495 high, so the two
    // overlap by one pixel. The columns stand 1590 twips apart: 2520, 4110, 5700, 7290, 8880.
    row("frmMainConfig", "indicator_btn", kButton, s("Indicator(all)"), true, 2520, 2160, 975, 495);
    row("frmMainConfig", "NO_btn", kButton, s("NO(all)"), true, 4110, 1680, 975, 495);
    row("frmMainConfig", "NC_btn", kButton, s("NC(all)"), true, 4110, 2160, 975, 495);
    row("frmMainConfig", "manual_btn", kButton, s("Manual(all)"), true, 5700, 1680, 975, 495);
    row("frmMainConfig", "auto_btn", kButton, s("Auto(all)"), true, 5700, 2160, 975, 495);
    row("frmMainConfig", "Buzzer_btn", kButton, s("Buzzer(all)"), true, 7290, 1680, 975, 495);
    row("frmMainConfig", "Bell_btn", kButton, s("Bell(all)"), true, 7290, 2160, 975, 495);
    row("frmMainConfig", "bothnon_btn", kButton, s("Both(Non)"), true, 8880, 1680, 975, 495);
    row("frmMainConfig", "bothall_btn", kButton, s("Both(all)"), true, 8880, 2160, 975, 495);

    row("frmMainConfig", "SSTab1", kPages, QString(), true, 0, 2640, 14175, 8655);

    // Two editors, one on the first page and one on a page whose tab is disabled at start.
    for (const int n : {1, 37}) {
        // Input 37 is on the page for 33 to 40. Its elements are still expected to be enabled, the
        // same as those of input 1.
        const QByteArray editor = "InputP" + QByteArray::number(n);
        for (const Element& e : kEditorElements) {
            // The four frames are measured from the editor and the rest from their frame, so the
            // container is either "InputP37" or "InputP37/Frame6". The byte array has to stay
            // alive through the call, which is handed a pointer into it.
            const QByteArray in = *e.frame ? editor + '/' + e.frame : editor;
            // replace() leaves a caption without "%1" as it is, where arg() would warn about a
            // missing place marker.
            row(in.constData(), e.name, e.kind,
                s(e.caption).replace(QLatin1String("%1"), QString::number(n)), true, e.left, e.top,
                e.width, e.height);
        }
    }

    // Setup dialog: five rows of label and field inside the frame, two buttons below it.
    row("frmSetup", "fraCommSetup", kPanel, s("Communication Setup"), true, 0, 120, 2895, 2775);
    // The labels' sizes are left open, since they follow from font and style. Only where they
    // start is fixed here; setupLabelsAlignRight covers their alignment.
    row("frmSetup/fraCommSetup", "lblBaudRate", kLabel, s("Baud Rate :"), true, 120, 360, kOpen,
        kOpen);
    // Disabled, like the next three fields: the value is shown but cannot be changed. captionOf()
    // reads it all the same.
    row("frmSetup/fraCommSetup", "Combo1", kList, s("9600"), false, 1320, 360, 1335, kOpen);
    row("frmSetup/fraCommSetup", "lblDataBits", kLabel, s("Data Bits :"), true, 120, 840, kOpen,
        kOpen);
    row("frmSetup/fraCommSetup", "Text1", kShownText, s("8"), false, 1320, 840, 1335, kOpen);
    row("frmSetup/fraCommSetup", "lblParity", kLabel, s("Parity :"), true, 120, 1320, kOpen, kOpen);
    row("frmSetup/fraCommSetup", "Combo2", kList, s("None"), false, 1320, 1320, 1335, kOpen);
    row("frmSetup/fraCommSetup", "lblStopBits", kLabel, s("Stop Bits :"), true, 120, 1800, kOpen,
        kOpen);
    row("frmSetup/fraCommSetup", "Text2", kShownText, s("1"), false, 1320, 1800, 1335, kOpen);
    row("frmSetup/fraCommSetup", "lblCommPort", kLabel, s("Comm Port :"), true, 120, 2280, kOpen,
        kOpen);
    // The one field of the five that is enabled, and the one list here that also takes typing.
    row("frmSetup/fraCommSetup", "Combo3", kEditCombo, s("Com1"), true, 1320, 2280, 1335, kOpen);
    // Measured from the dialog, not from the group box above. The name also occurs in the main
    // window's Modbus panel, so the search has to start at the dialog.
    row("frmSetup", "Command1", kButton, s("OK"), true, 120, 3000, 1215, 375);
    row("frmSetup", "Command2", kButton, s("Cancel"), true, 1560, 3000, 1215, 375);
}

// Both look-ups are verified before use, because unique() goes straight through the root it is
// given. Kind is compared before caption, state and place, so a control of the wrong class is
// reported as that and not as a misplaced one.
void TestLayout::fixedGeometry() {
    QFETCH(QString, container);
    QFETCH(QString, name);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, width);
    QFETCH(int, height);
    const QWidget* in = resolve(container);
    QVERIFY2(in, qPrintable(QStringLiteral("no single %1").arg(container)));
    const QWidget* w = unique(in, name);
    QVERIFY2(w, qPrintable(QStringLiteral("no single %1 in %2").arg(name, container)));
    // QTEST compares with the named column of the current row, which is why kind, caption and
    // enabled are not fetched above.
    QTEST(kindOf(w), "kind");
    QTEST(captionOf(w), "caption");
    QTEST(w->isEnabled(), "enabled");
    VERIFY_PLACED(name, rectIn(w, in), left, top, width, height);
}

// Rows for controls inside the top panels, whose exact place is not laid down: panelControls
// checks only that they lie within their panel, and panelArrangement how they stand to each other.
void TestLayout::panelControls_data() {
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");
    const auto row = [](const char* panel, const char* name, const char* kind, const char* caption,
                        bool enabled) {
        // The name alone serves as tag, so a name may appear only once in this table.
        // panelControls also searches for it from the main window, so it has to be unique there
        // outside the editors.
        QTest::newRow(name) << QString::fromLatin1(panel) << QString::fromLatin1(name)
                            << QString::fromLatin1(kind) << QString::fromLatin1(caption) << enabled;
    };
    row("fraNoOfPoint", "OptNoInput16", kOption, "16", true);
    row("fraNoOfPoint", "OptNoInput24", kOption, "24", true);
    row("fraNoOfPoint", "OptNoInput32", kOption, "32", true);
    row("fraNoOfPoint", "OptNoInput40", kOption, "40", true);
    row("fraNoOfPoint", "OptNoInput48", kOption, "48", true);
    row("fraNoOfPoint", "OptNoInput56", kOption, "56", true);
    row("fraNoOfPoint", "OptNoInput64", kOption, "64", true);
    row("fraAutoAck", "chkAutoAck", kCheck, "Use Auto Ack.", true);
    // False is the state at start, before anything has been clicked; ComboRingback below is the
    // same.
    row("fraAutoAck", "cbbAutoAckTime", kEditList, "1", false);
    row("fraAutoAck", "Label1", kLabel, "Sec.", true);
    row("fraFlash", "OptflashingRate125", kOption, "125ms", true);
    row("fraFlash", "OptflashingRate250", kOption, "250ms", true);
    row("fraFlash", "OptflashingRate375", kOption, "375ms", true);
    row("fraFlash", "OptflashingRate500", kOption, "500ms", true);
    row("fraFlash", "OptflashingRate625", kOption, "625ms", true);
    row("fraFlash", "OptflashingRate750", kOption, "750ms", true);
    row("fraFlash", "OptflashingRate875", kOption, "875ms", true);
    row("fraFlash", "OptflashingRate1000", kOption, "1000ms", true);
    // Read-only and disabled are separate facts: this box is enabled, and its kind carries the
    // read-only part.
    row("fraModbus", "TextAddrNow", kReadOnlyText, "1", true);
    // The run of spaces inside the caption belongs to it, as the comparison is exact.
    row("fraModbus", "Label2", kLabel, "Current     Addr.", true);
    row("fraModbus", "TextAddrNew", kText, "1", true);
    row("fraModbus", "Command1", kButton, "Change", true);
    row("fraInputDelay", "cbbFaultDelayTime", kEditList, "0", true);
    row("fraInputDelay", "TimeAllChange", kButton, "ChangeAll", true);
    row("fraRingback", "ChkRingback", kCheck, "Ringback", true);
    row("fraRingback", "CheckRefault", kCheck, "RingbackReAlarm", true);
    row("fraRingback", "ComboRingback", kEditList, "1", false);
    row("fraRingback", "Label3", kLabel, "Min.", true);
}

// The direct parent has to be the panel itself; a control wrapped in a further widget would fail
// on the name even if it looked right.
void TestLayout::panelControls() {
    QFETCH(QString, panel);
    QFETCH(QString, name);
    const QWidget* w = unique(main_.get(), name);
    QVERIFY2(w, qPrintable(QStringLiteral("no single %1").arg(name)));
    QTEST(kindOf(w), "kind");
    QTEST(captionOf(w), "caption");
    QTEST(w->isEnabled(), "enabled");
    const QWidget* in = w->parentWidget();
    QCOMPARE(in->objectName(), panel);
    // geometry() is already in the parent's coordinates, so it can be held against the parent's
    // rect() without mapping. Touching the edge from inside counts as being within.
    QVERIFY2(
        in->rect().contains(w->geometry()),
        qPrintable(QStringLiteral("%1 at %2 twips is not wholly inside %3 of %4 x %5")
                       .arg(name,
                            twipsText(w->x() * 15, w->y() * 15, w->width() * 15, w->height() * 15),
                            panel, QString::number(in->width() * 15),
                            QString::number(in->height() * 15))));
}

// Each row relates a control to a neighbour, so the chain fixes the grid: 24 is right of 16, 32
// right of 24, and 40 below 16 starts the next line. Exact distances are left free.
void TestLayout::panelArrangement_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("relation"); // "right of": same row; "below": same column
    QTest::addColumn<QString>("other");
    const auto row = [](const char* name, const char* relation, const char* other) {
        // Three parts go into the tag because a control may stand in several rows, each with a
        // different neighbour.
        QTest::addRow("%s %s %s", name, relation, other)
            << QString::fromLatin1(name) << QString::fromLatin1(relation)
            << QString::fromLatin1(other);
    };
    // Point count: "16", "24", "32" / "40", "48", "56" / "64".
    row("OptNoInput24", "right of", "OptNoInput16");
    row("OptNoInput32", "right of", "OptNoInput24");
    row("OptNoInput40", "below", "OptNoInput16");
    row("OptNoInput48", "right of", "OptNoInput40");
    row("OptNoInput56", "right of", "OptNoInput48");
    row("OptNoInput64", "below", "OptNoInput40");
    row("Label1", "right of", "cbbAutoAckTime");
    // Flash rate: "125ms", "250ms", "375ms" / "500ms", "625ms", "750ms" / "875ms", "1000ms".
    row("OptflashingRate250", "right of", "OptflashingRate125");
    row("OptflashingRate375", "right of", "OptflashingRate250");
    row("OptflashingRate500", "below", "OptflashingRate125");
    row("OptflashingRate625", "right of", "OptflashingRate500");
    row("OptflashingRate750", "right of", "OptflashingRate625");
    row("OptflashingRate875", "below", "OptflashingRate500");
    row("OptflashingRate1000", "right of", "OptflashingRate875");
    row("Label2", "right of", "TextAddrNow");
    row("TextAddrNew", "below", "TextAddrNow");
    row("Command1", "right of", "TextAddrNew");
    row("TimeAllChange", "below", "cbbFaultDelayTime");
    row("CheckRefault", "right of", "ChkRingback");
    row("ComboRingback", "below", "CheckRefault");
    row("Label3", "right of", "ComboRingback");
}

void TestLayout::panelArrangement() {
    QFETCH(QString, name);
    QFETCH(QString, relation);
    QFETCH(QString, other);
    const QWidget* a = unique(main_.get(), name);
    const QWidget* b = unique(main_.get(), other);
    QVERIFY(a && b);
    // Both rectangles are taken in the central widget's coordinates, so the comparison holds even
    // for controls with different parents.
    const QRect ra = rectIn(a, main_->centralWidget());
    const QRect rb = rectIn(b, main_->centralWidget());
    // Sharing a row means that the vertical spans have at least one pixel line in common. bottom()
    // is the last line inside the rectangle, hence <=: a control 17 high at top 10 ends at 26, so
    // one starting at 26 shares its row and one starting at 27 does not.
    const bool sameRow = ra.top() <= rb.bottom() && rb.top() <= ra.bottom();
    const bool sameColumn = ra.left() <= rb.right() && rb.left() <= ra.right();
    // Strictly greater, so the two may touch but not overlap. Any relation other than "right of"
    // is tested as "below", so a misspelt word in a row would not be noticed as such.
    const bool holds = relation == QLatin1String("right of") ? sameRow && ra.left() > rb.right()
                                                             : sameColumn && ra.top() > rb.bottom();
    const auto twips = [](const QRect& r) {
        return twipsText(r.x() * 15, r.y() * 15, r.width() * 15, r.height() * 15);
    };
    QVERIFY2(holds, qPrintable(QStringLiteral("%1 at %2 is not %3 %4 at %5 (twips)")
                                   .arg(name, twips(ra), relation, other, twips(rb))));
}

// The dialog's label rows leave the width open, so their figures alone would not show a lost
// alignment.
void TestLayout::setupLabelsAlignRight() {
    const QWidget* frame = resolve(QStringLiteral("frmSetup/fraCommSetup"));
    QVERIFY(frame);
    for (const char* name :
         {"lblBaudRate", "lblDataBits", "lblParity", "lblStopBits", "lblCommPort"}) {
        // The cast gives null both for a missing name and for a widget that is not a label; the
        // check after it reports either by name.
        const auto* l = qobject_cast<const QLabel*>(unique(frame, QLatin1String(name)));
        QVERIFY2(l, name);
        // Tests the one flag, since the alignment may carry a vertical part as well.
        QVERIFY2(l->alignment() & Qt::AlignRight, name);
    }
}

// Turns the menu bar into one string per entry and compares the lists, so a changed name, caption,
// order or enabled state each shows up in the entry it belongs to.
void TestLayout::menus() {
    // Each menu-bar entry as "name caption: entry caption, ...", in order from left to right.
    // The captions are compared without the mnemonic marks, which only underline a letter.
    const auto describe = [](const QString& name, QString caption, const QAction* a) {
        // remove() edits the string in place, which is why the caption is taken by value.
        QString d = QStringLiteral("%1 \"%2\"").arg(name, caption.remove(QLatin1Char('&')));
        // Only the disabled state is written out; an entry without the word is expected to be
        // enabled.
        if (!a->isEnabled())
            d += QLatin1String(" disabled");
        return d;
    };
    QStringList bar;
    for (const QAction* top : main_->menuBar()->actions()) {
        const QMenu* menu = top->menu();
        // An entry of the bar without a menu is a command in its own right and is described by the
        // action's own name, as in mnuComSetting. For the others, name and title come from the
        // menu and the enabled state from the action that opens it.
        if (!menu) {
            bar << describe(top->objectName(), top->text(), top);
            continue;
        }
        QStringList entries;
        // One level only: an entry that opened a menu of its own would be described by its action,
        // without what lies inside it.
        for (const QAction* a : menu->actions())
            entries << (a->isSeparator() ? QStringLiteral("-")
                                         : describe(a->objectName(), a->text(), a));
        bar << describe(menu->objectName(), menu->title(), top) + QLatin1String(": ") +
                   entries.join(QLatin1String(", "));
    }
    // The captions use the single ellipsis character, not three full stops, so an edit has to keep
    // that character for the comparison to hold.
    QCOMPARE(bar, (QStringList{
                      QStringLiteral(
                          "mnuFile \"File\": mnuOpen \"Open…\", mnuOpenRecent \"Open Recent\", "
                          "mnuSave \"Save\", mnuSaveAs \"Save As…\", "
                          "mnuPrint \"Print…\", mnuExportPdf \"Export PDF…\", "
                          "mnuPrintLegends \"Print Legends…\", -, "
                          "mnuExit \"Exit\""),
                      QStringLiteral("mnuEdit \"Edit\": mnuUndo \"Undo\" disabled, "
                                     "mnuRedo \"Redo\" disabled, -, mnuSite \"Site…\", "
                                     "mnuLegends \"Legends…\""),
                      QStringLiteral("mnuComSetting \"Communication Setting\""),
                      QStringLiteral("mnuFindPanel \"Find Panel…\""),
                      QStringLiteral("mnuReadWrite \"Read/WriteConfig\": "
                                     "mnuDownload \"WriteConfig.\", mnuUpload \"ReadConfig.\", "
                                     "mnuCompare \"Compare with Panel\", "
                                     "mnuWriteVerify \"Write and Verify\""),
                  }));
}

// The first page holds 16 inputs and the other six 8 each, 16 + 6 * 8 = 64. inputSlots_data
// divides the inputs the same way, so the two have to be changed together.
void TestLayout::tabCaptions() {
    const QWidget* pages = inputPages();
    QVERIFY(pages);
    const auto* tabs = pages->findChild<QTabBar*>(QStringLiteral("SSTab1Tabs"));
    QVERIFY(tabs);
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    QCOMPARE(captions, (QStringList{QStringLiteral("INPUT 1-16"), QStringLiteral("INPUT 17-24"),
                                    QStringLiteral("INPUT 25-32"), QStringLiteral("INPUT 33-40"),
                                    QStringLiteral("INPUT 41-48"), QStringLiteral("INPUT 49-56"),
                                    QStringLiteral("INPUT 57-64")}));
}

// Frame names run from Frame5, five ahead of the index. Several of them, such as Frame6 and
// Frame7, are also names inside the editors, which unique() passes over.
void TestLayout::pages_data() {
    QTest::addColumn<int>("index"); // of the page's scroll bar
    QTest::addColumn<QString>("frame");
    QTest::addColumn<int>("frameWidth");
    QTest::addColumn<int>("frameHeight");
    QTest::addColumn<int>("barLeft");
    QTest::addColumn<int>("barWidth");
    // This bar starts one pixel inside the frame, which ends at 240 + 13695 = 13935 twips, and
    // ends at 13920 + 255 = 14175, the full width of the tab surface.
    QTest::newRow("page 1") << 0 << "Frame5" << 13695 << 8175 << 13920 << 255;
    // The other pages' bars stand at the right edge of their page, checked below.
    QTest::newRow("page 2") << 1 << "Frame6" << 12735 << 8055 << kOpen << 495;
    QTest::newRow("page 3") << 2 << "Frame7" << 12735 << 8055 << kOpen << 495;
    QTest::newRow("page 4") << 3 << "Frame8" << 12735 << 8055 << kOpen << 495;
    QTest::newRow("page 5") << 4 << "Frame9" << 12735 << 8055 << kOpen << 495;
    QTest::newRow("page 6") << 5 << "Frame10" << 12735 << 8055 << kOpen << 495;
    QTest::newRow("page 7") << 6 << "Frame11" << 12735 << 8055 << kOpen << 495;
}

// Checks a page's frame first and then its scroll bar, both measured from the tab surface.
void TestLayout::pages() {
    QFETCH(int, index);
    QFETCH(QString, frame);
    QFETCH(int, frameWidth);
    QFETCH(int, frameHeight);
    QFETCH(int, barLeft);
    QFETCH(int, barWidth);
    const QWidget* tab = inputPages();
    QVERIFY(tab);

    const QWidget* f = unique(tab, frame);
    QVERIFY2(f, qPrintable(frame));
    QCOMPARE(kindOf(f), QString::fromLatin1(kFrame));
    const QRect fr = rectIn(f, tab);
    VERIFY_PLACED(frame, fr, 240, 360, frameWidth, frameHeight);

    const QScrollBar* bar = nullptr;
    // The bars share one name and are told apart by their "index" property, so unique() cannot be
    // used here. A bar without the property does not match any index, and a second bar with the
    // same index fails the test.
    for (const QScrollBar* b : tab->findChildren<QScrollBar*>(QStringLiteral("VScroll1"))) {
        if (b->property("index") != QVariant(index))
            continue;
        QVERIFY2(!bar, "two bars with this index");
        bar = b;
    }
    QVERIFY(bar);
    QCOMPARE(bar->orientation(), Qt::Vertical);
    const QRect br = rectIn(bar, tab);
    VERIFY_PLACED(QStringLiteral("VScroll1(%1)").arg(index), br, barLeft, 480, barWidth, 6735);
    // For the bars without a fixed left edge: the right end has to reach at least the frame's, yet
    // stay on the surface. On page 2 the frame's last pixel column is 16 + 849 - 1 = 864, so the
    // bar may end anywhere from 864 to 944.
    if (barLeft == kOpen)
        QVERIFY2(br.right() >= fr.right() && br.right() < px(14175),
                 qPrintable(QStringLiteral("bar ends at %1 twips, its frame at %2")
                                .arg((br.right() + 1) * 15)
                                .arg((fr.right() + 1) * 15)));
    QCOMPARE(bar->minimum(), 0);
    // Range and both steps are the same number, so one step of either kind goes from one end of
    // the bar to the other. It equals the distance between two rows in inputSlots_data.
    QCOMPARE(bar->maximum(), 960);
    QCOMPARE(bar->singleStep(), 960);
    QCOMPARE(bar->pageStep(), 960);
    QCOMPARE(bar->value(), 0);
}

// Expands eight columns of eight rows into one test row for each of the 64 inputs. Input 37, for
// instance, is row 4 of the column starting at 33, so it is expected in Frame8 at 3840, 3960.
void TestLayout::inputSlots_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<int>("editorLeft");
    QTest::addColumn<int>("delayLeft");
    QTest::addColumn<int>("top");
    QTest::addColumn<QString>("delayCaption");
    // A run of eight inputs below each other. In each column the delay frame starts 5640 twips
    // right of the editor, whose width is 5760, so the editor reaches 120 twips into it.
    struct Column {
        const char* frame;
        int first; // input in row 0
        int editorLeft;
        int delayLeft;
    };
    // The first page has two columns in the same frame, the others one each.
    const Column columns[] = {
        {"Frame5", 1, 120, 5760},    {"Frame5", 9, 6840, 12480},  {"Frame6", 17, 3840, 9480},
        {"Frame7", 25, 3840, 9480},  {"Frame8", 33, 3840, 9480},  {"Frame9", 41, 3840, 9480},
        {"Frame10", 49, 3840, 9480}, {"Frame11", 57, 3840, 9480},
    };
    // Rows are 960 twips apart while a delay frame is 975 high, so neighbouring frames overlap by
    // one pixel.
    const int rowTops[] = {120, 1080, 2040, 3000, 3960, 4920, 5880, 6840};
    for (const Column& c : columns)
        for (int r = 0; r < 8; ++r)
            QTest::addRow("InputP%d", c.first + r)
                << c.first + r << QString::fromLatin1(c.frame) << c.editorLeft << c.delayLeft
                << rowTops[r] << (r == 0 ? QStringLiteral("Input Delay") : QString());
}

// The page's frame is looked up first and the input within it, so an input built on the wrong page
// fails even if its position is right.
void TestLayout::inputSlots() {
    QFETCH(int, n);
    QFETCH(QString, frame);
    QFETCH(int, editorLeft);
    QFETCH(int, delayLeft);
    QFETCH(int, top);
    const QWidget* tab = inputPages();
    QVERIFY(tab);
    const QWidget* page = unique(tab, frame);
    QVERIFY2(page, qPrintable(frame));

    const QString editorName = QStringLiteral("InputP%1").arg(n);
    // An input's widgets are built along with its page, so this has to precede the searches for
    // them.
    screen::needInputOf(*main_, editorName);
    const QWidget* editor = unique(page, editorName);
    QVERIFY2(editor, qPrintable(QStringLiteral("%1 not in %2").arg(editorName, frame)));
    QCOMPARE(kindOf(editor), QString::fromLatin1(kEditor));
    QVERIFY(editor->isEnabled());
    VERIFY_PLACED(editorName, rectIn(editor, page), editorLeft, top, 5760, kOpen);

    const QString delayName = QStringLiteral("FrameT%1").arg(n);
    const QWidget* delay = unique(page, delayName);
    QVERIFY2(delay, qPrintable(QStringLiteral("%1 not in %2").arg(delayName, frame)));
    QCOMPARE(kindOf(delay), QString::fromLatin1(kFrame));
    // Only the first row of a column carries the heading; the frames under it have no unnamed
    // label, which captionOf() reports as an empty string.
    QTEST(captionOf(delay), "delayCaption");
    VERIFY_PLACED(delayName, rectIn(delay, page), delayLeft, top, 1095, 975);

    const QString boxName = QStringLiteral("ComboT%1").arg(n);
    const QWidget* box = unique(delay, boxName);
    QVERIFY2(box, qPrintable(QStringLiteral("%1 not in %2").arg(boxName, delayName)));
    QCOMPARE(kindOf(box), QString::fromLatin1(kEditList));
    QCOMPARE(captionOf(box), QStringLiteral("0"));
    QVERIFY(box->isEnabled());
    // Measured from the delay frame and not the page, so the figures are the same for every input.
    VERIFY_PLACED(boxName, rectIn(box, delay), 120, 360, 855, kOpen);
}

// get<T> stops the program on a row of another kind than T; findAs<T>, which it asks, says so.
void TestLayout::controlKinds() {
    // A bare widget with three rows of its own, so the outcome does not depend on how the real
    // windows are put together.
    QWidget root;
    const ControlRow rows[] = {
        {"box", Kind::Panel, "Box", 0, 0, 1500, 1500},
        {"caption", Kind::Label, "Caption", 120, 120, 600, 255, "box"},
        {"choice", Kind::Check, "Choice", 120, 480, 600, 255, "box"},
    };
    const BuiltControls c = buildControls(&root, rows);
    // The typed and the untyped look-up have to give the same widget for the same name.
    QCOMPARE(c.get<QLabel>("caption"), c.find("caption"));
    QVERIFY(c.findAs<QFrame>("caption")); // a label is a frame
    QVERIFY(!c.findAs<QFrame>("box"));    // a group box is not
    // A base class is accepted, as the cast follows inheritance; the next line asks for a sibling
    // class and expects null. findAs is used for the mismatches because it returns where get would
    // end the test program.
    QVERIFY(c.findAs<QAbstractButton>("choice"));
    QVERIFY(!c.findAs<QRadioButton>("choice"));
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
