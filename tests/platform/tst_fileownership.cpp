/*
 * Tests the keeping of a file's ownership in two halves. First cannotKeep is given made-up users
 * and groups, so its refusals can be checked whoever runs the test. Then a real file goes through
 * the steps of a replacement: ownerOf reads the old file, cannotKeep answers with an empty string
 * when nothing stands in the way, and giveTo puts what was read on the new file.
 */
#include "FileOwnership.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace orvex;

// A new file written in an old one's place keeps the old one's owner, group and mode, or is
// not written.
class TestFileOwnership : public QObject {
    Q_OBJECT
  private slots:
    void whoMayKeepAnOwner_data();
    void whoMayKeepAnOwner();
    void ownerIsReadAndGiven();
};

void TestFileOwnership::whoMayKeepAnOwner_data() {
    QTest::addColumn<unsigned>("owner"); // of the backup: 65534 nobody, or 0 root
    QTest::addColumn<unsigned>("user");
    QTest::addColumn<QList<unsigned>>("groups");
    QTest::addColumn<QString>("told"); // empty: it may
    QTest::newRow("root") << 65534u << 0u << QList<unsigned>{0} << "";
    QTest::newRow("the owner, in the group") << 65534u << 65534u << QList<unsigned>{100, 4} << "";
    // Being in group 4 does not help: this user is not the owner, and giving a file to someone
    // else takes root.
    QTest::newRow("another user")
        << 65534u << 1000u << QList<unsigned>{4}
        << "it belongs to user nobody, and a file written in its place would be yours: "
           "replace it as nobody or as root";
    QTest::newRow("root's file, replaced by another")
        << 0u << 65534u << QList<unsigned>{4}
        << "it belongs to root, and a file written in its place would be yours: replace it as "
           "root";
    // An owner can hand a file only to a group they are in. Group 4 is not in {100}, so the
    // refusal names the group instead of the user.
    QTest::newRow("the owner, not in the group")
        << 65534u << 65534u << QList<unsigned>{100}
        << "its group is adm, which you are not in, and a file written in its place could not "
           "keep it";
}

void TestFileOwnership::whoMayKeepAnOwner() {
    QFETCH(unsigned, owner);
    QFETCH(unsigned, user);
    QFETCH(QList<unsigned>, groups);
    const FileOwner backup{owner, 4, 0640,
                           owner == 0 ? QStringLiteral("root") : QStringLiteral("nobody"),
                           QStringLiteral("adm")};
    QTEST(cannotKeep(backup, user, groups), "told");
}

void TestFileOwnership::ownerIsReadAndGiven() {
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("old"));
    QFile f(old);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // Set outright, because the mode at creation depends on the umask: 022 would leave 0644.
    QCOMPARE(::chmod(QFile::encodeName(old).constData(), 0640), 0);
    const std::optional<FileOwner> owner = ownerOf(old);
    QVERIFY(owner);
    QCOMPARE(owner->user, unsigned(::geteuid()));
    QCOMPARE(owner->mode, 0640u);
    QCOMPARE(cannotKeep(*owner), QString()); // one's own file
    QVERIFY(!ownerOf(dir.filePath(QStringLiteral("none"))));
    QVERIFY(!ownerOf(dir.path())); // a folder is no file to replace

    QFile fresh(dir.filePath(QStringLiteral("new")));
    QVERIFY(fresh.open(QIODevice::WriteOnly));
    // Must come before close(), after which handle() no longer yields a descriptor.
    QCOMPARE(giveTo(fresh.handle(), *owner), QString());
    fresh.close();
    QCOMPARE(ownerOf(fresh.fileName())->mode, 0640u);
}

QTEST_GUILESS_MAIN(TestFileOwnership)
#include "tst_fileownership.moc"
