// The window icon reads its files only when drawn, and draws as QIcon's own engine draws the same
// files at every size that title bars and taskbars ask for.
#include "WindowIcon.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <utility>

using namespace orvex;

namespace {

// The icon as it was made before: QIcon::addFile on every rendered size.
QIcon allRenderedSizes() {
    QIcon icon;
    // One arg fills both %1 marks, so side 48 gives 48x48/apps/orvex-config.png. The 128 and 256
    // files are in this reference but not among the sizes windowIcon() offers.
    for (const int side : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(ORVEX_ICONS_DIR "/%1x%1/apps/orvex-config.png").arg(side),
                     QSize(side, side));
    return icon;
}

} // namespace

class TestWindowIcon : public QObject {
    Q_OBJECT
  private slots:
    void offersTheSmallSizes();
    void drawsAsBefore_data();
    void drawsAsBefore();
    void neverScalesUp();
    void readsAFileWhenFirstDrawn();
};

void TestWindowIcon::offersTheSmallSizes() {
    const QIcon icon = windowIcon();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(),
             (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(64, 64)}));
}

// Sizes 20, 22, 24 and 40 have no file of their own, so those rows also compare which file is
// picked and how it is scaled.
void TestWindowIcon::drawsAsBefore_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<QIcon::Mode>("mode");
    const std::pair<QIcon::Mode, const char*> modes[] = {
        {QIcon::Normal, "normal"}, {QIcon::Disabled, "disabled"}, {QIcon::Selected, "selected"}};
    for (const int side : {16, 20, 22, 24, 32, 40, 48, 64})
        for (const auto& [mode, name] : modes)
            QTest::addRow("%d px, %s", side, name) << side << mode;
}

void TestWindowIcon::drawsAsBefore() {
    QFETCH(int, side);
    QFETCH(QIcon::Mode, mode);
    // The explicit ratio of 1.0 keeps the screen's own scale out of the comparison.
    const QImage expected = allRenderedSizes().pixmap(QSize(side, side), 1.0, mode).toImage();
    const QImage drawn = windowIcon().pixmap(QSize(side, side), 1.0, mode).toImage();
    QCOMPARE(drawn.size(), QSize(side, side));
    QCOMPARE(drawn, expected);
}

// Asked for 128 pixels, the icon answers with its largest size, 64. The reference has a 128 file,
// which is why the rows above stop at 64.
void TestWindowIcon::neverScalesUp() {
    QCOMPARE(windowIcon().pixmap(QSize(128, 128), 1.0).size(), QSize(64, 64));
    QCOMPARE(windowIcon().actualSize(QSize(128, 128)), QSize(64, 64));
}

void TestWindowIcon::readsAFileWhenFirstDrawn() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("16.png"));
    // The file does not exist yet. An icon that read it here would find nothing, so the save must
    // stay below this line.
    const QIcon icon = fileIcon({{16, file}});
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(file));
    // QImage's comparison includes the pixel format, so the drawn image is first brought to that
    // of the original.
    QCOMPARE(icon.pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32),
             image);
}

QTEST_MAIN(TestWindowIcon)
#include "tst_windowicon.moc"
