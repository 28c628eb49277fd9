// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Undoing renaming runs: the folder comes back exactly as it was (names,
// bytes, inodes), whatever the user did since, whatever happened to the
// journal, and a run whose journal cannot be written moves nothing unjournaled.

#include "core/journal.h"
#include "core/rename.h"
#include "core/scan.h"
#include "core/undo.h"
#include "tests/common/karfixture.h"
#include "tests/common/treesnapshot.h"
#include "tests/safety/faultinjection.h"
#include "tests/safety/loopmount.h"

#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

using namespace KarFixture;

namespace {

const std::string Journal = "work/" + std::string(JournalName);

// The same arrangement sung with one word changed: same tags, same size.
QByteArray Hello(const QByteArray &lyric = "/Hello from the other side")
{
    return KarFile({"@THello", "@TAdele", "@LKaraoked by Ken", lyric}, 400);
}

// A folder as collections come: a copy, a song of the same size with other
// bytes, credit lines and capitals in the tags, both halves in one tag, a
// Latin-1 name, a leading blank; and entries that no run moves.
class Collection
{
public:
    explicit Collection(const TempDir &root)
        : m_root(root.path())
        , m_work(root.path() + "/work")
    {
        ::mkdir(m_work.c_str(), 0755);
        ::mkdir((m_root + "/outside").c_str(), 0755);
        ::mkdir((m_work + "/sub").c_str(), 0755);
        const std::pair<std::string, QByteArray> files[] = {
            {"hello.kar", Hello()},
            {"hello (2).kar", Hello()},
            {"hello sung.kar", Hello("/Hello from the other sida")},
            {"nirvana.kar", Song("SMELLS LIKE TEEN SPIRIT", "by Nirvana", 300)},
            {"beatles.KAR", Song("Let It Be - The Beatles", "", 300)},
            {"caf\xE9.kar", Song("Caf\x82", "Edith", 300)},
            {" lead.kar", Song("Lead", "Band", 250)},
            {"notes.txt", "pas un karaoke"},
            {"sub/inner.kar", Song("Dedans", "Sous-dossier", 200)},
            {"../outside/keep.kar", Song("T", "A", 300)},
        };
        for (const auto &[name, bytes] : files)
            m_ok = WriteFile(m_work, name, bytes) && m_ok;
    }

    bool ok() const { return m_ok; }
    const std::string &root() const { return m_root; }
    std::string workDir() const { return m_work + "/"; }
    TreeSnapshot snapshot() const { return TakeSnapshot(m_root); }

    RenameReport rename(const std::vector<std::string> &selected = {}) const
    {
        const std::vector<FileRow> rows = ScanDirectory(workDir(), false);
        std::vector<int> selection;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (std::find(selected.begin(), selected.end(), rows[i].RawName) != selected.end())
                selection.push_back(int(i));
        }
        return RenameFiles(workDir(), rows, selection);
    }

    QByteArray journal() const { return ReadFile(m_work, JournalName); }
    bool setJournal(const QByteArray &bytes) const
    {
        ::unlink((m_work + "/" + JournalName).c_str());
        return WriteFile(m_work, JournalName, bytes);
    }

private:
    std::string m_root;
    std::string m_work;
    bool m_ok = true;
};

int Moved(const RenameReport &report)
{
    return report.final + report.doublon + report.tailleDifferente;
}

QString Differences(const TreeSnapshot &before, const TreeSnapshot &after, std::set<std::string> ignored = {})
{
    ignored.insert(Journal);
    return TreeDifferences(before, after, ignored).join(QLatin1Char('\n'));
}

// The whole lines of a journal, without their line breaks.
QList<QByteArray> Lines(const QByteArray &journal)
{
    QList<QByteArray> lines = journal.split('\n');
    lines.removeLast();
    return lines;
}

// The old name a move record speaks of.
std::string FromOf(const QByteArray &line)
{
    const qsizetype at = line.indexOf("\"from\":\"") + 8;
    return line.mid(at, line.indexOf('"', at) - at).toStdString();
}

} // namespace

class TestUndo : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void twoRunsUndoneNewestFirst();
    void userChangesStay_data();
    void userChangesStay();
    void damagedJournal_data();
    void damagedJournal();
    void runAfterACutJournal();
    void oddNamesComeBack();
    void journalThatCannotBeOpened();
    void journalThatFillsUp();
    void undoKilledBetweenClaimAndRename();
    void unfinishedUndoFinishedLater();
    void changedBetweenScanAndRun();
    void hugeOrDamagedJournal_data();
    void hugeOrDamagedJournal();
    void strangersJournal_data();
    void strangersJournal();
    void journalIsTheUsersOwn();
    void journalOnAFixedModeDisk();
};

// clang-format off
void TestUndo::roundTrip_data()
{
    // Placed before the run: "path=bytes", "folder/", or "path->work file" for
    // a second name of a file of the work folder (a hard link).
    QTest::addColumn<QByteArrayList>("existing");
    QTest::addColumn<QByteArrayList>("selected");
    QTest::addColumn<int>("renameErrno");
    QTest::addColumn<int>("doublons");
    // The file system has no links either: moves both ways claim names.
    QTest::addColumn<bool>("noLinks");

    QTest::newRow("fresh folder") << QByteArrayList{} << QByteArrayList{} << 0 << 1 << false;
    QTest::newRow("final there already/with another song")
        << QByteArrayList{"final/Older - Song.kar=older"} << QByteArrayList{} << 0 << 1 << false;
    QTest::newRow("final there already/holding a copy")
        << QByteArrayList{"final/Adele - Hello.kar=" + Hello()} << QByteArrayList{} << 0 << 2 << false;
    QTest::newRow("all three there already, empty")
        << QByteArrayList{"final/", "doublon/", "TailleDifferente/"} << QByteArrayList{} << 0 << 1 << false;
    QTest::newRow("selection/one row") << QByteArrayList{} << QByteArrayList{"nirvana.kar"} << 0 << 0 << false;
    QTest::newRow("no-replace refused/link and unlink")
        << QByteArrayList{} << QByteArrayList{} << int(EINVAL) << 1 << false;
    QTest::newRow("no-replace refused/no links")
        << QByteArrayList{} << QByteArrayList{} << int(EINVAL) << 1 << true;
    QTest::newRow("no-replace refused/no links/final holding a copy")
        << QByteArrayList{"final/Adele - Hello.kar=" + Hello()} << QByteArrayList{} << int(EINVAL) << 2 << true;
    for (int renameErrno : {0, int(EINVAL)}) {
        const QByteArray way = renameErrno ? "/link way" : "/rename";
        QTest::newRow("second name/in the folder worked on" + way)
            << QByteArrayList{"a hello.kar->hello.kar"} << QByteArrayList{} << renameErrno << 2 << false;
        QTest::newRow("second name/in final" + way)
            << QByteArrayList{"final/Adele - Hello.kar->hello.kar"} << QByteArrayList{} << renameErrno << 2 << false;
    }
}
// clang-format on

void TestUndo::roundTrip()
{
    QFETCH(QByteArrayList, existing);
    QFETCH(QByteArrayList, selected);
    QFETCH(int, renameErrno);
    QFETCH(int, doublons);
    QFETCH(bool, noLinks);
    TempDir root;
    Collection collection(root);
    QVERIFY(collection.ok());
    for (const QByteArray &entry : existing) {
        if (const qsizetype arrow = entry.indexOf("->"); arrow > 0) {
            if (const qsizetype slash = entry.indexOf('/'); slash > 0 && slash < arrow)
                ::mkdir((collection.workDir() + entry.left(slash).toStdString()).c_str(), 0755);
            QCOMPARE(::link((collection.workDir() + entry.mid(arrow + 2).toStdString()).c_str(),
                            (collection.workDir() + entry.left(arrow).toStdString()).c_str()),
                     0);
            continue;
        }
        const QByteArray path = entry.left(entry.indexOf('=') < 0 ? entry.size() : entry.indexOf('='));
        ::mkdir((collection.workDir() + path.left(path.indexOf('/')).toStdString()).c_str(), 0755);
        if (!path.endsWith('/'))
            QVERIFY(WriteFile(collection.workDir(), path.toStdString(), entry.mid(path.size() + 1)));
    }
    std::vector<std::string> selection;
    for (const QByteArray &name : selected)
        selection.push_back(name.toStdString());
    const TreeSnapshot before = collection.snapshot();

    FaultInjection faults(FaultPlan{.renameErrno = renameErrno, .linkErrno = noLinks ? EPERM : 0});
    const RenameReport report = collection.rename(selection);
    QCOMPARE(report.doublon, doublons);
    QCOMPARE(report.keptBack, 0);
    QVERIFY(report.journalError.isEmpty());
    QVERIFY(!Differences(before, collection.snapshot()).isEmpty());

    const UndoReport preview = PreviewUndo(collection.workDir());
    QCOMPARE(preview.fromFinal, report.final);
    QCOMPARE(preview.fromDoublon, report.doublon);
    QCOMPARE(preview.fromTailleDifferente, report.tailleDifferente);
    const UndoReport undone = UndoLastRun(collection.workDir());

    QVERIFY(undone.found);
    QCOMPARE(undone.back(), Moved(report));
    QVERIFY(undone.leftFiles.empty());
    QVERIFY(undone.journalError.isEmpty());
    // Names, bytes and inodes as before; the folders the run made are gone,
    // those that were there stay.
    const QString differences = Differences(before, collection.snapshot());
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
    QVERIFY(!HasRunToUndo(collection.workDir()));
}

void TestUndo::twoRunsUndoneNewestFirst()
{
    TempDir root;
    Collection collection(root);
    QVERIFY(collection.ok());
    const TreeSnapshot before = collection.snapshot();
    QCOMPARE(Moved(collection.rename()), 7);
    // New arrivals: a copy of a song already in final, and a new song.
    QVERIFY(WriteFile(collection.workDir(), "hello again.kar", Hello()));
    QVERIFY(WriteFile(collection.workDir(), "queen.KAR", Song("BOHEMIAN RHAPSODY", "Queen", 300)));
    const TreeSnapshot between = collection.snapshot();
    const RenameReport second = collection.rename();
    QCOMPARE(second.doublon, 1);
    QCOMPARE(second.final, 1);

    const UndoReport newest = UndoLastRun(collection.workDir());
    QCOMPARE(newest.back(), 2);
    QString differences = Differences(between, collection.snapshot());
    QVERIFY2(differences.isEmpty(), qPrintable(differences));

    QVERIFY(HasRunToUndo(collection.workDir()));
    QCOMPARE(PreviewUndo(collection.workDir()).back(), 7);
    const UndoReport older = UndoLastRun(collection.workDir());
    QCOMPARE(older.back(), 7);
    differences = Differences(before, collection.snapshot(), {"work/hello again.kar", "work/queen.KAR"});
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
    QVERIFY(!UndoLastRun(collection.workDir()).found);
}

// clang-format off
void TestUndo::userChangesStay_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("why");
    QTest::newRow("moved away") << "moved" << "déplacé ou supprimé";
    QTest::newRow("removed") << "removed" << "déplacé ou supprimé";
    QTest::newRow("replaced under its new name") << "replaced in final" << "modifié ou remplacé";
    QTest::newRow("new file under its old name") << "new under old name" << "ancien nom est pris";
    QTest::newRow("copy replaced in doublon") << "replaced in doublon" << "modifié ou remplacé";
}
// clang-format on

void TestUndo::userChangesStay()
{
    QFETCH(QString, change);
    QFETCH(QString, why);
    TempDir root;
    Collection collection(root);
    QVERIFY(collection.ok());
    const TreeSnapshot before = collection.snapshot();
    QCOMPARE(Moved(collection.rename()), 7);

    const TreeSnapshot renamed = collection.snapshot();
    const std::string work = collection.workDir();
    // Which of the two copies took the name in final follows the sort order:
    // ask the tree.
    std::string placed = "final/Adele - Hello.kar";
    if (change == u"replaced in doublon") {
        const auto inDoublon = renamed.lower_bound("work/doublon/");
        QVERIFY(inDoublon != renamed.end() && inDoublon->first.rfind("work/doublon/", 0) == 0);
        placed = inDoublon->first.substr(5);
    }
    std::string old;
    for (const auto &[path, entry] : before) {
        if (entry.inode == renamed.at("work/" + placed).inode)
            old = path.substr(5);
    }
    QVERIFY(!old.empty());
    if (change == u"moved") {
        QCOMPARE(::rename((work + placed).c_str(), (collection.root() + "/outside/hello.kar").c_str()), 0);
    } else if (change == u"removed") {
        QCOMPARE(::unlink((work + placed).c_str()), 0);
    } else if (change == u"new under old name") {
        QVERIFY(WriteFile(work, old, "a new file under the old name"));
    } else {
        QCOMPARE(::unlink((work + placed).c_str()), 0);
        QVERIFY(WriteFile(work, placed, "the user's own version"));
    }
    const TreeSnapshot changed = collection.snapshot();

    const UndoReport undone = UndoLastRun(collection.workDir());

    QCOMPARE(undone.back(), 6);
    QCOMPARE(undone.leftFiles.size(), std::size_t(1));
    QCOMPARE(undone.leftFiles[0].move.from, old);
    QCOMPARE(undone.leftFiles[0].move.folder + "/" + undone.leftFiles[0].move.name, placed);
    QVERIFY2(undone.leftFiles[0].why.contains(why), qPrintable(undone.leftFiles[0].why));
    // What the user left is exactly as left; everything else is as before.
    const TreeSnapshot after = collection.snapshot();
    const std::set<std::string> touched{"work/" + old, "work/" + placed, "outside/hello.kar"};
    const std::string folder = "work/" + placed.substr(0, placed.find('/'));
    for (const std::string &path : touched) {
        QCOMPARE(after.count(path), changed.count(path));
        if (after.count(path))
            QCOMPARE(after.at(path).inode, changed.at(path).inode);
    }
    // The folder keeps what stayed in it; an empty one is removed.
    QCOMPARE(after.count(folder), std::size_t(changed.count("work/" + placed)));
    std::set<std::string> ignored = touched;
    ignored.insert(folder);
    const QString differences = Differences(before, after, ignored);
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
    // The stay is written down, then the run marked undone; the run is
    // still to undo while the file is where the run put it.
    const QList<QByteArray> lines = Lines(collection.journal());
    QVERIFY2(lines.last().startsWith("{\"event\":\"undone\""), lines.last().constData());
    const QByteArray &stayed = lines.at(lines.size() - 2);
    QVERIFY2(stayed.startsWith("{\"event\":\"stayed\"") && stayed.contains(why.toUtf8()), stayed.constData());
    QCOMPARE(HasRunToUndo(collection.workDir()), change == u"new under old name");
}

// clang-format off
void TestUndo::damagedJournal_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("oneStays");
    QTest::newRow("cut in the middle of its last record") << "cut" << true;
    QTest::newRow("garbage appended") << "garbage" << false;
    QTest::newRow("a record in the middle damaged") << "middle" << true;
    QTest::newRow("whole records naming places outside") << "outside" << false;
    QTest::newRow("whole records giving a file a hidden or foreign old name") << "unlisted" << false;
}
// clang-format on

void TestUndo::damagedJournal()
{
    QFETCH(QString, damage);
    QFETCH(bool, oneStays);
    TempDir root;
    Collection collection(root);
    QVERIFY(collection.ok());
    const TreeSnapshot before = collection.snapshot();
    QCOMPARE(Moved(collection.rename()), 7);
    const TreeSnapshot renamed = collection.snapshot();

    QByteArray journal = collection.journal();
    const QList<QByteArray> lines = Lines(journal);
    QVERIFY(lines.size() > 4);
    const qsizetype idAt = lines.first().indexOf("\"run\":\"") + 7;
    const QByteArray runId = lines.first().mid(idAt, lines.first().indexOf('"', idAt) - idAt);
    std::string victim;
    if (damage == u"cut") {
        victim = FromOf(lines.last());
        journal.chop(lines.last().size() / 2 + 1);
    } else if (damage == u"garbage") {
        journal +=
            QByteArray("\x00\xff\xfe{\"event\":\"move\",\"run\":\"", 24) + runId + "\",\"from\":\"a\n\x1b[2J}}}\n{{\n";
    } else if (damage == u"middle") {
        // The one record of a file that went to final.
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [](const QByteArray &l) { return l.contains("\"from\":\"nirvana.kar\""); });
        QVERIFY(line != lines.end() && line->contains("\"event\":\"move\""));
        victim = FromOf(*line);
        const qsizetype at = journal.indexOf(*line) + line->size() - 1;
        journal[at] = ' '; // the closing brace
    } else if (damage == u"unlisted") {
        // A file the run put in final, named with its whole true identity:
        // only the old names, which no scan would list, keep undo from
        // sending it there.
        struct stat st = {};
        QCOMPARE(::lstat((collection.workDir() + "final/Adele - Hello.kar").c_str(), &st), 0);
        for (const QByteArray from : {".hidden.kar", "notes.txt", "song.kar.bak", ".kar"})
            journal += "{\"event\":\"move\",\"run\":\"" + runId + "\",\"from\":\"" + from
                + "\",\"to\":\"final\",\"name\":\"Adele - Hello.kar\",\"dev\":\""
                + QByteArray::number(quint64(st.st_dev)) + "\",\"ino\":\"" + QByteArray::number(quint64(st.st_ino))
                + "\",\"size\":\"" + QByteArray::number(qint64(st.st_size)) + "\",\"mtime\":\""
                + QByteArray::number(qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec) + "\"}\n";
    } else {
        // Each names a real file by its true identity, so only the check of
        // the names keeps undo from moving it.
        const auto record = [&](const QByteArray &from, const QByteArray &to, const QByteArray &name,
                                const std::string &path) {
            struct stat st = {};
            ::lstat((collection.root() + "/" + path).c_str(), &st);
            journal += "{\"event\":\"move\",\"run\":\"" + runId + "\",\"from\":\"" + from + "\",\"to\":\"" + to
                + "\",\"name\":\"" + name + "\",\"dev\":\"" + QByteArray::number(quint64(st.st_dev)) + "\",\"ino\":\""
                + QByteArray::number(quint64(st.st_ino)) + "\"}\n";
        };
        record("stolen.kar", "final", "../../outside/keep.kar", "outside/keep.kar");
        record("stolen.kar", "..", "outside", "outside");
        record("../stolen.kar", "final", "Adele - Hello.kar", "work/final/Adele - Hello.kar");
        record("sub/stolen.kar", "final", "Adele - Hello.kar", "work/final/Adele - Hello.kar");
    }
    QVERIFY(collection.setJournal(journal));

    const UndoReport undone = UndoLastRun(collection.workDir());

    QVERIFY(undone.found);
    QCOMPARE(undone.back(), oneStays ? 6 : 7);
    const TreeSnapshot after = collection.snapshot();
    std::set<std::string> ignored;
    if (oneStays) {
        // The file of the unreadable record is left exactly where the run put it.
        bool found = false;
        for (const auto &[path, entry] : renamed) {
            if (entry.inode == before.at("work/" + victim).inode && entry.type == S_IFREG) {
                found = true;
                QVERIFY2(after.count(path) && after.at(path).inode == entry.inode, path.c_str());
                ignored = {"work/" + victim, path, "work/" + path.substr(5, path.find('/', 5) - 5)};
            }
        }
        QVERIFY(found);
    }
    const QString differences = Differences(before, after, ignored);
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
}

void TestUndo::runAfterACutJournal()
{
    // A run stopped in the middle of a record (a full disk) leaves a cut
    // line; the next run's records still start lines of their own.
    TempDir root;
    Collection collection(root);
    QVERIFY(collection.ok());
    QVERIFY(collection.setJournal("{\"event\":\"start\",\"run\":\"20261215T080000Z-0000"));
    const TreeSnapshot before = collection.snapshot();
    QCOMPARE(Moved(collection.rename()), 7);
    QCOMPARE(UndoLastRun(collection.workDir()).back(), 7);
    const QString differences = Differences(before, collection.snapshot());
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
    QVERIFY(collection.journal().startsWith("{\"event\":\"start\",\"run\":\"20261215T080000Z-0000\n{"));
}

void TestUndo::oddNamesComeBack()
{
    // Names that JSON must escape, and bytes that are not UTF-8, go into the
    // journal and come back byte for byte.
    TempDir root;
    Collection collection(root);
    QVERIFY(collection.ok());
    const std::string odd[] = {
        "quote\"back\\slash.kar",     "tab\there.kar", "new\nline.kar", "\x01\x1f.kar", "\xC3\xA9t\xC3\xA9.kar",
        "\xED\xA0\x80 surrogate.kar", "\xFF\xFE.kar"};
    for (const std::string &name : odd)
        QVERIFY(
            WriteFile(collection.workDir(), name, Song(QByteArray::fromStdString(name).toPercentEncoding(), "Odd")));
    const TreeSnapshot before = collection.snapshot();
    const RenameReport report = collection.rename();
    QCOMPARE(Moved(report), 14);

    const UndoReport undone = UndoLastRun(collection.workDir());

    QCOMPARE(undone.back(), 14);
    const QString differences = Differences(before, collection.snapshot());
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
    // One record a line, whatever the names hold.
    for (const QByteArray &line : Lines(collection.journal()))
        QVERIFY2(line.startsWith("{\"event\":\"") && line.endsWith('}'), line.constData());
}

void TestUndo::journalThatCannotBeOpened()
{
    TempDir root;
    Collection collection(root);
    QVERIFY(collection.ok());
    QCOMPARE(::mkdir((collection.workDir() + JournalName).c_str(), 0755), 0);
    const TreeSnapshot before = collection.snapshot();

    const RenameReport report = collection.rename();

    QCOMPARE(Moved(report), 0);
    QCOMPARE(report.keptBack, 7);
    QVERIFY2(report.journalError.contains(QLatin1String(JournalName)), qPrintable(report.journalError));
    // Not even a folder made.
    QCOMPARE(TreeDifferences(before, collection.snapshot()), QStringList());
}

void TestUndo::journalThatFillsUp()
{
    // A file size limit (which root cannot pass either) makes the journal's
    // writes fail at every point of a run in turn: each run stops there, and
    // undoing it gives the folder back, so every move made was journaled.
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit unlimited = {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    qint64 full = 0;
    {
        TempDir root;
        Collection collection(root);
        collection.rename();
        full = collection.journal().size();
    }
    QVERIFY(full > 0);
    int stoppedMidway = 0;
    for (qint64 limit = 0; limit <= full; limit += std::max<qint64>(1, full / 60)) {
        TempDir root;
        Collection collection(root);
        QVERIFY(collection.ok());
        const TreeSnapshot before = collection.snapshot();
        struct rlimit capped = unlimited;
        capped.rlim_cur = rlim_t(limit);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &capped), 0);
        const RenameReport report = collection.rename();
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &unlimited), 0);

        QCOMPARE(Moved(report) + report.keptBack, 7);
        if (report.journalError.isEmpty()) {
            QCOMPARE(report.keptBack, 0);
            continue;
        }
        QVERIFY(report.keptBack > 0);
        if (Moved(report) > 0)
            ++stoppedMidway;
        const UndoReport undone = UndoLastRun(collection.workDir());
        QCOMPARE(undone.back(), Moved(report));
        const QString differences = Differences(before, collection.snapshot());
        QVERIFY2(differences.isEmpty(), qPrintable(QStringLiteral("limit %1:\n%2").arg(limit).arg(differences)));
    }
    ::signal(SIGXFSZ, previousHandler);
    QVERIFY(stoppedMidway > 0);
}

// Where there are no links, an undo killed between the claim of an old name
// and the rename over it leaves an empty file under that old name: the next
// undo removes it and brings the file back there.
void TestUndo::undoKilledBetweenClaimAndRename()
{
    TempDir root;
    Collection collection(root);
    QVERIFY(collection.ok());
    const TreeSnapshot before = collection.snapshot();
    const FaultPlan noLinks{.renameErrno = EINVAL, .linkErrno = EPERM};
    {
        FaultInjection faults(noLinks);
        QCOMPARE(Moved(collection.rename()), 7);
    }
    FaultPlan plan = noLinks;
    plan.beforeReplace = KillAtCall(3);
    QVERIFY(RunKilled(plan, [&] { UndoLastRun(collection.workDir()); }));
    // The claim is an empty ".kar" in the folder worked on.
    int claims = 0;
    for (const auto &[path, entry] : collection.snapshot()) {
        if (entry.type == S_IFREG && entry.size == 0 && path.rfind("work/", 0) == 0 && path != Journal)
            ++claims;
    }
    QCOMPARE(claims, 1);

    FaultInjection faults(noLinks);
    const UndoReport undone = UndoLastRun(collection.workDir());
    QCOMPARE(undone.back(), 5);
    QVERIFY(undone.leftFiles.empty());
    const QString differences = Differences(before, collection.snapshot());
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
}

void TestUndo::unfinishedUndoFinishedLater()
{
    // An undo that left a file because a new one took its old name: once
    // that one is gone, the next undo brings the file back, before it takes
    // any older run.
    TempDir root;
    Collection collection(root);
    QVERIFY(collection.ok());
    const TreeSnapshot before = collection.snapshot();
    QCOMPARE(Moved(collection.rename()), 7);
    QVERIFY(WriteFile(collection.workDir(), "queen.KAR", Song("BOHEMIAN RHAPSODY", "Queen", 300)));
    const TreeSnapshot between = collection.snapshot();
    QCOMPARE(collection.rename().final, 1);
    QVERIFY(WriteFile(collection.workDir(), "queen.KAR", "a new file under the old name"));

    const UndoReport first = UndoLastRun(collection.workDir());
    QCOMPARE(first.back(), 0);
    QCOMPARE(first.leftFiles.size(), std::size_t(1));
    QCOMPARE(first.leftFiles[0].move.from, std::string("queen.KAR"));
    QVERIFY(HasRunToUndo(collection.workDir()));
    // Still in the way: the file stays again.
    QCOMPARE(UndoLastRun(collection.workDir()).leftFiles.size(), std::size_t(1));

    QCOMPARE(::unlink((collection.workDir() + "queen.KAR").c_str()), 0);
    const UndoReport preview = PreviewUndo(collection.workDir());
    QCOMPARE(preview.back(), 1);
    const UndoReport second = UndoLastRun(collection.workDir());
    QCOMPARE(second.fromFinal, 1);
    QVERIFY(second.leftFiles.empty());
    QString differences = Differences(between, collection.snapshot());
    QVERIFY2(differences.isEmpty(), qPrintable(differences));

    QCOMPARE(UndoLastRun(collection.workDir()).back(), 7);
    differences = Differences(before, collection.snapshot(), {"work/queen.KAR"});
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
    QVERIFY(!HasRunToUndo(collection.workDir()));
}

void TestUndo::changedBetweenScanAndRun()
{
    // The user edits a song while the window shows the list; the run then
    // moves the file as it is, and undo knows it as it was moved.
    TempDir root;
    Collection collection(root);
    QVERIFY(collection.ok());
    const std::vector<FileRow> rows = ScanDirectory(collection.workDir(), false);
    const int song = ::open((collection.workDir() + "nirvana.kar").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    QVERIFY(song >= 0);
    QCOMPARE(::write(song, "/one more verse", 15), ssize_t(15));
    ::close(song);
    const TreeSnapshot before = collection.snapshot();
    QCOMPARE(Moved(RenameFiles(collection.workDir(), rows, {})), 7);

    const UndoReport undone = UndoLastRun(collection.workDir());
    QVERIFY(undone.leftFiles.empty());
    QCOMPARE(undone.back(), 7);
    const QString differences = Differences(before, collection.snapshot());
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
}

// clang-format off
void TestUndo::hugeOrDamagedJournal_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("a hole of 64 GiB before the run") << "hole before";
    QTest::newRow("a hole of 64 GiB after the run") << "hole after";
    QTest::newRow("a line of 50 MB after the run") << "long line";
    QTest::newRow("a line of 50 MB cut short after the run") << "long cut line";
}
// clang-format on

void TestUndo::hugeOrDamagedJournal()
{
    // However big or damaged its journal, the run is found from the end, and
    // undone, reading no more than its own records.
    QFETCH(QString, damage);
    TempDir root;
    Collection collection(root);
    QVERIFY(collection.ok());
    const std::string journal = collection.workDir() + JournalName;
    constexpr off_t Hole = off_t(64) << 30;
    const TreeSnapshot before = collection.snapshot();
    if (damage == u"hole before") {
        const int fd = ::open(journal.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::ftruncate(fd, Hole), 0);
        ::close(fd);
    }
    QCOMPARE(Moved(collection.rename()), 7);
    if (damage == u"hole after") {
        struct stat st = {};
        QCOMPARE(::stat(journal.c_str(), &st), 0);
        QCOMPARE(::truncate(journal.c_str(), st.st_size + Hole), 0);
    } else if (damage.startsWith(u"long")) {
        QByteArray line(50 << 20, 'x');
        if (damage == u"long line")
            line += '\n';
        const int fd = ::open(journal.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, line.constData(), std::size_t(line.size())), ssize_t(line.size()));
        ::close(fd);
    }

    const UndoAvailability offered = CheckUndo(collection.workDir());
    QVERIFY(offered.enabled);
    QVERIFY2(offered.note.isEmpty(), qPrintable(offered.note));
    const UndoReport undone = UndoLastRun(collection.workDir());
    QCOMPARE(undone.back(), 7);
    QVERIFY(!HasRunToUndo(collection.workDir()));
    // Not to be read whole by the snapshot: it is no part of the comparison.
    QCOMPARE(::truncate(journal.c_str(), 0), 0);
    const QString differences = Differences(before, collection.snapshot());
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
}

// clang-format off
void TestUndo::strangersJournal_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    QTest::newRow("a symbolic link") << "symlink" << "lien symbolique";
    QTest::newRow("a second name of another file") << "hardlink" << "autre nom";
    QTest::newRow("another user's") << "owner" << "autre utilisateur";
    QTest::newRow("writable by its group") << "group" << "d'autres utilisateurs";
    QTest::newRow("writable by anyone") << "others" << "d'autres utilisateurs";
}
// clang-format on

void TestUndo::strangersJournal()
{
    // A journal that someone else could have written is neither believed nor
    // appended to: undo moves nothing and a run does not start, each saying why.
    QFETCH(QString, kind);
    QFETCH(QString, why);
    TempDir root;
    Collection collection(root);
    QVERIFY(collection.ok());
    QCOMPARE(Moved(collection.rename()), 7);
    const std::string journal = collection.workDir() + JournalName;
    const std::string elsewhere = collection.root() + "/outside/journal";
    if (kind == u"symlink" || kind == u"hardlink") {
        QCOMPARE(::rename(journal.c_str(), elsewhere.c_str()), 0);
        if (kind == u"symlink")
            QCOMPARE(::symlink(elsewhere.c_str(), journal.c_str()), 0);
        else
            QCOMPARE(::link(elsewhere.c_str(), journal.c_str()), 0);
    } else if (kind == u"owner") {
        if (::geteuid() != 0)
            QSKIP("giving the journal to another user needs root");
        QCOMPARE(::chown(journal.c_str(), 65534, 65534), 0);
    } else {
        QCOMPARE(::chmod(journal.c_str(), kind == u"group" ? 0620 : 0602), 0);
    }
    // Something to rename, so that a run would have work to do.
    QVERIFY(WriteFile(collection.workDir(), "queen.kar", Song("BOHEMIAN RHAPSODY", "Queen", 300)));
    const TreeSnapshot before = collection.snapshot();

    const UndoReport undone = UndoLastRun(collection.workDir());
    QVERIFY(!undone.found);
    QVERIFY2(undone.refused.contains(why) && undone.refused.contains(QLatin1String(JournalName)),
             qPrintable(undone.refused));
    QCOMPARE(PreviewUndo(collection.workDir()).refused, undone.refused);
    QVERIFY(!HasRunToUndo(collection.workDir()));

    const RenameReport report = collection.rename();
    QCOMPARE(Moved(report), 0);
    QVERIFY2(report.journalError.contains(why), qPrintable(report.journalError));
    // Nothing moved, nothing written through the journal's name.
    QCOMPARE(TreeDifferences(before, collection.snapshot()), QStringList());
}

void TestUndo::journalIsTheUsersOwn()
{
    // The journal a run makes can be read and written by its user alone.
    TempDir root;
    Collection collection(root);
    QVERIFY(collection.ok());
    const mode_t umask = ::umask(0);
    const RenameReport report = collection.rename();
    ::umask(umask);
    QCOMPARE(Moved(report), 7);
    struct stat st = {};
    QCOMPARE(::lstat((collection.workDir() + JournalName).c_str(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0600));
    QCOMPARE(st.st_uid, ::geteuid());
}

void TestUndo::journalOnAFixedModeDisk()
{
    // On a stick formatted exFAT every file shows the mode the mount gives
    // (here 0777): the journal is judged by its owner and its links alone.
    TempDir root;
    LoopMount stick(root.path(), LoopMount::ExFat, "uid=" + std::to_string(::geteuid()) + ",umask=0000");
    if (!stick.mounted())
        QSKIP(qPrintable(stick.why()));
    const std::string work = stick.path() + "/work";
    QCOMPARE(::mkdir(work.c_str(), 0755), 0);
    QVERIFY(WriteFile(work, "hello.kar", Hello()));
    QVERIFY(WriteFile(work, "nirvana.kar", Song("SMELLS LIKE TEEN SPIRIT", "by Nirvana", 300)));
    const TreeSnapshot before = TakeSnapshot(stick.path());
    const std::vector<FileRow> rows = ScanDirectory(work + "/", false);
    QCOMPARE(rows.size(), std::size_t(2));

    const RenameReport report = RenameFiles(work + "/", rows, {});
    QVERIFY2(report.journalError.isEmpty(), qPrintable(report.journalError));
    struct stat st = {};
    QCOMPARE(::lstat((work + "/" + JournalName).c_str(), &st), 0);
    QVERIFY(st.st_mode & 0022);
    QVERIFY(HasRunToUndo(work + "/"));
    const UndoReport undone = UndoLastRun(work + "/");
    QVERIFY2(undone.refused.isEmpty(), qPrintable(undone.refused));
    QVERIFY(undone.found);
    QCOMPARE(undone.back(), report.final);
    const QStringList differences =
        TreeDifferences(before, TakeSnapshot(stick.path()), {"work/" + std::string(JournalName)});
    QCOMPARE(differences, QStringList());
}

QTEST_GUILESS_MAIN(TestUndo)
#include "tst_undo.moc"
