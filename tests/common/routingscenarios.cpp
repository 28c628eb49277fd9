// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/common/routingscenarios.h"

#include "core/folders.h"
#include "core/journal.h"
#include "core/scan.h"
#include "tests/common/karfixture.h"

#include <QDir>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Sets up small work folders on disk, lets a renaming run loose on them and checks where the files
// ended. A scenario from the table goes through ScenarioRun, whose constructor places the files,
// scans them, then applies what another program changed meanwhile. run() renames between two
// snapshots of the tree, and CheckRun holds the outcome against the expected places and the run's
// own report. The order matters: late changes come after the scan, so that its rows are out of
// date, and before the first snapshot, so that they are not blamed on the run.
ScenarioTree::ScenarioTree(const std::string &root)
    : m_root(root)
    , m_work(root + "/work")
{
    place({{"", {}, PlacedKind::Folder},
           {"sub/inner.kar", KarFixture::Song("Dedans", "Sous-dossier", 200)},
           {"notes.txt", "pas un karaoke"},
           {"../outside/keep.kar", KarFixture::Song("T", "A", 300)}});
}

// Entries are applied in list order, so one may build on those before it: a hard link needs its
// source, a replacement needs the removal first. Each entry is tried even after a failed one,
// because the new result stands to the left of "&& ok"; the return value is true only if all of
// them worked.
bool ScenarioTree::place(const std::vector<Placed> &entries) const
{
    bool ok = true;
    for (const Placed &entry : entries) {
        const std::string path = m_work + "/" + entry.path;
        // Parent folders are made for every kind of entry, so "final/P - T.kar" also brings
        // "final" into being. An empty path gives "work/", whose parent is the work folder itself.
        const std::string parent = path.substr(0, path.rfind('/'));
        ok = QDir().mkpath(QString::fromStdString(parent)) && ok;
        switch (entry.kind) {
        case PlacedKind::File: {
            const std::size_t slash = path.rfind('/');
            ok = KarFixture::WriteFile(path.substr(0, slash), path.substr(slash + 1), entry.bytes) && ok;
            break;
        }
        // EEXIST is success here: for the empty path, mkpath has just made the very folder that
        // mkdir is asked for.
        case PlacedKind::Folder: ok = (::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) && ok; break;
        // The target is stored as written without being looked up, which is how a dangling link
        // can be placed. It resolves from the link's own folder: "../nowhere" inside "final" means
        // "nowhere" in the work folder.
        case PlacedKind::Link: ok = ::symlink(entry.bytes.constData(), path.c_str()) == 0 && ok; break;
        // Unlike a link's target, the bytes here name a file relative to the work folder, wherever
        // the new name goes.
        case PlacedKind::HardLink:
            ok = ::link((m_work + "/" + entry.bytes.toStdString()).c_str(), path.c_str()) == 0 && ok;
            break;
        case PlacedKind::Remove: ok = ::unlink(path.c_str()) == 0 && ok; break;
        case PlacedKind::Overwrite: {
            // Without O_CREAT the file must already be there. It keeps its inode and any other
            // names and only its content changes, whereas Remove followed by File puts a different
            // file under the name.
            const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            const bool written =
                fd >= 0 && ::write(fd, entry.bytes.constData(), std::size_t(entry.bytes.size())) == entry.bytes.size();
            // close() is called before written is looked at, so the descriptor is released after a
            // short write too.
            ok = fd >= 0 && ::close(fd) == 0 && written && ok;
            break;
        }
        }
    }
    return ok;
}

// Plays the user's part between scan and run: edits replace the proposed names, and selected names
// become row indexes. Both are looked up by raw name, and one that matches no row has no effect.
ScenarioRows ScanScenario(const std::string &workDir, const std::map<std::string, QString> &edits,
                          const std::vector<std::string> &selected, bool skipRenamed)
{
    ScenarioRows scanned;
    scanned.rows = ScanDirectory(workDir, skipRenamed);
    scanned.allowance.workDir = "work";
    for (std::size_t i = 0; i < scanned.rows.size(); ++i) {
        FileRow &row = scanned.rows[i];
        if (const auto edit = edits.find(row.RawName); edit != edits.end())
            row.FinalName = edit->second;
        if (std::find(selected.begin(), selected.end(), row.RawName) != selected.end())
            scanned.selection.push_back(int(i));
    }
    // No selected row listed: every row is a target, as in the window.
    for (std::size_t i = 0; i < scanned.rows.size(); ++i) {
        // With "b.kar" alone selected among three rows, the other two are skipped here: they are
        // no targets and get no allowed name, so finding one of them in "final" counts as a fault.
        if (!scanned.selection.empty()
            && std::find(scanned.selection.begin(), scanned.selection.end(), int(i)) == scanned.selection.end())
            continue;
        const FileRow &row = scanned.rows[i];
        scanned.targets.insert(row.RawName);
        // An empty result means that the name is refused. Leaving the file out of finalNames then
        // forbids it any place in "final".
        if (const std::string finalName = FinalFileName(row.FinalName); !finalName.empty())
            scanned.allowance.finalNames[row.RawName] = finalName;
    }
    return scanned;
}

// The slash is part of the prefix, so a file that stayed as "finale.kar" is not taken for one
// inside "final". An empty string also gives Reste, so callers must sort out vanished files first.
Destination DestinationOf(const std::string &where)
{
    for (const Destination folder : {Destination::Final, Destination::Doublon, Destination::TailleDifferente}) {
        const std::string prefix = std::string(FolderNameOf(folder)) + "/";
        if (where.compare(0, prefix.size(), prefix) == 0)
            return folder;
    }
    return Destination::Reste;
}

// Works out from the tree alone what the report should say. Each target adds one to exactly one
// count, so the counts add up to the number of targets: with "a.kar" at "final/P - T.kar" and
// "b.kar" at "b.kar", final and keptBack are both 1.
RenameReport CountedReport(const std::map<std::string, std::string> &whereabouts, const std::set<std::string> &targets)
{
    RenameReport counted;
    for (const std::string &name : targets) {
        const auto found = whereabouts.find(name);
        // Both a missing entry and an empty place mean that the file is gone. DestinationOf would
        // turn the empty place into Reste and count it as kept back.
        if (found == whereabouts.end() || found->second.empty()) {
            ++counted.vanished;
            continue;
        }
        switch (DestinationOf(found->second)) {
        case Destination::Final: ++counted.final; break;
        case Destination::Doublon: ++counted.doublon; break;
        case Destination::TailleDifferente: ++counted.tailleDifferente; break;
        case Destination::Reste: ++counted.keptBack; break;
        }
    }
    return counted;
}

// Meant for a test's data function: the column must exist before the first row is added. Rows
// carry the scenario names, so a single one can be picked on the command line.
void AddRoutingScenarioRows()
{
    QTest::addColumn<RoutingScenario>("scenario");
    for (const auto &[name, scenario] : RoutingScenarios())
        QTest::newRow(name.constData()) << scenario;
}

// dir.path() is read before ScenarioTree is built, so dir must already be alive by then.
ScenarioRun::ScenarioRun(const RoutingScenario &scenario)
    : ScenarioTree(dir.path())
{
    m_ready = dir.isValid() && place(scenario.files);
    scanned = ScanScenario(workDir(), scenario.edits, scenario.selected);
    // place() stands on the left so that the late changes are made whatever m_ready says; an
    // earlier failure still keeps m_ready false.
    m_ready = place(scenario.afterScan) && m_ready;
}

RunOutcome ScenarioRun::run()
{
    // Late changes are already in this snapshot, so a file that another program put into "final"
    // is part of what the run must leave untouched.
    before = TakeSnapshot(root());
    report = RenameFiles(workDir(), scanned.rows, scanned.selection);
    after = TakeSnapshot(root());
    return CheckNothingLost(before, after, scanned.allowance);
}

// Takes a fresh snapshot at each call, so it shows the disk as it is now and not as run() left it
// in after.
QStringList ScenarioRun::changedSince(const TreeSnapshot &then) const
{
    return TreeDifferences(then, TakeSnapshot(root()), {"work/" + std::string(JournalName)});
}

// The QTest macros return from this function only, so a caller with more to do after a failure has
// to ask QTest whether the test has failed. Causes are compared in order, one error number per
// entry.
void CheckRun(const std::map<std::string, std::string> &expected, const std::vector<int> &causes,
              const RunOutcome &outcome, const RenameReport &report, const std::set<std::string> &targets)
{
    QVERIFY2(outcome.faults.isEmpty(), qPrintable(outcome.faults.join(QLatin1Char('\n'))));
    for (const auto &[name, where] : expected) {
        const auto place = outcome.whereabouts.find(name);
        // A file without an entry reads as an empty place, which is what scenarios expect of a
        // vanished one.
        const std::string found = place == outcome.whereabouts.end() ? std::string() : place->second;
        // Compared as byte arrays, since names may hold bytes that are not valid UTF-8 and a
        // failure should still print them.
        QCOMPARE(QByteArray::fromStdString(found), QByteArray::fromStdString(where));
    }

    // The report says what the tree shows, and why files stayed.
    const RenameReport shown = CountedReport(outcome.whereabouts, targets);
    QCOMPARE(report.final, shown.final);
    QCOMPARE(report.doublon, shown.doublon);
    QCOMPARE(report.tailleDifferente, shown.tailleDifferente);
    QCOMPARE(report.keptBack, shown.keptBack);
    QCOMPARE(report.vanished, shown.vanished);
    std::vector<int> said;
    int kept = 0;
    // One cause can cover several files. When "final" is a plain file and two songs stay, a single
    // ENOTDIR entry is expected, and its files must come to 2 to match keptBack.
    for (const KeptBackCause &cause : report.causes) {
        said.push_back(cause.error);
        kept += cause.files;
    }
    QCOMPARE(said, causes);
    QCOMPARE(kept, report.keptBack);
}

namespace {

using Kind = PlacedKind;

// Puts the size first so that Song(300) is enough for a file whose tags propose "A - T". Two equal
// calls give the same bytes; Song(300, "autre") keeps the size but not the bytes.
QByteArray Song(int size, const QByteArray &title = "T", const QByteArray &performer = "A")
{
    return KarFixture::Song(title, performer, size);
}

// Builds the table afresh at each call; RoutingScenarios() keeps the one that is used. Row names
// must be unique, because a lookup by name stops at the first match. Designated initialisers have
// to follow the order of the struct's fields. In the byte strings, a hex escape swallows any hex
// digits after it, so a letter from a to f right behind "\xE9" needs a split literal.
std::vector<std::pair<QByteArray, RoutingScenario>> MakeScenarios()
{
    std::vector<std::pair<QByteArray, RoutingScenario>> rows;
    const auto row = [&rows](const QByteArray &name, RoutingScenario scenario) {
        rows.emplace_back(name, std::move(scenario));
    };

    // clang-format off
    // One file moved alone, with "final", "doublon" and "TailleDifferente"
    // possibly holding files already.
    const QByteArray plain = KarFixture::Song("T", "P");
    // Four bytes more after the same tags: the same song by name, but of another size.
    const QByteArray longer = plain + "more";
    row("final/new name",
        {.files = {{"a.kar", plain}}, .edits = {{"a.kar", "P - T"}}, .expected = {{"a.kar", "final/P - T.kar"}}});
    row("final/leading blank in the old name",
        {.files = {{" a.kar", plain}}, .edits = {{" a.kar", "P - T"}}, .expected = {{" a.kar", "final/P - T.kar"}}});
    // The old name holds the single byte E9, which is not valid UTF-8, so the file can only be
    // found by its raw name. The new name is written as UTF-8, C3 A9.
    row("final/latin-1 old name",
        {.files = {{"caf\xE9.kar", plain}}, .edits = {{"caf\xE9.kar", QStringLiteral("Café")}},
         .expected = {{"caf\xE9.kar", "final/Caf\xC3\xA9.kar"}}});
    // The extension is added even to a name that already ends in it, hence "song.kar.kar".
    row("final/fallback name",
        {.files = {{"song.kar", plain}}, .edits = {{"song.kar", "song.kar"}},
         .expected = {{"song.kar", "final/song.kar.kar"}}});
    row("taille/empty name",
        {.files = {{"a.kar", plain}}, .edits = {{"a.kar", ""}}, .expected = {{"a.kar", "TailleDifferente/a.kar"}}});
    row("doublon/same size in final",
        {.files = {{"a.kar", plain}, {"final/P - T.kar", plain}}, .edits = {{"a.kar", "P - T"}},
         .expected = {{"a.kar", "doublon/a.kar"}}});
    row("taille/other size in final",
        {.files = {{"a.kar", plain}, {"final/P - T.kar", longer}}, .edits = {{"a.kar", "P - T"}},
         .expected = {{"a.kar", "TailleDifferente/a.kar"}}});
    row("taille/refused name",
        {.files = {{"a.kar", plain}}, .edits = {{"a.kar", "AC/DC - x"}},
         .expected = {{"a.kar", "TailleDifferente/a.kar"}}});
    // A refused name is settled before any comparison: the twin in "final" has the same bytes, yet
    // the file does not go to "doublon".
    row("taille/refused name even with a twin in final",
        {.files = {{"a.kar", plain}, {"final/a.kar", plain}}, .edits = {{"a.kar", "a:b"}},
         .expected = {{"a.kar", "TailleDifferente/a.kar"}}});
    // The duplicate is bound for "doublon", where its old name is taken. It must neither overwrite
    // that file nor be sent to another folder, so it stays with EEXIST, even though the file there
    // has the same bytes.
    row("stays/old name taken in doublon",
        {.files = {{"a.kar", plain}, {"final/P - T.kar", plain}, {"doublon/a.kar", plain}},
         .edits = {{"a.kar", "P - T"}}, .expected = {{"a.kar", "a.kar"}}, .causes = {EEXIST}});
    row("stays/old name taken in TailleDifferente",
        {.files = {{"a.kar", plain}, {"final/P - T.kar", longer}, {"TailleDifferente/a.kar", longer}},
         .edits = {{"a.kar", "P - T"}}, .expected = {{"a.kar", "a.kar"}}, .causes = {EEXIST}});

    // Several songs of one title and what the folders held before.
    const QByteArray adele = Song(200, "Hello", "Adele");
    const QByteArray adeleLonger = Song(300, "Hello", "Adele");
    // A text that is no tag, as karaoke makers sign their files: the same
    // song, the same size, other bytes.
    const QByteArray adeleSigned = KarFixture::KarFile({"@THELLO", "@TADELE", "Karaoked by Max"}, 200);
    const QByteArray band = Song(200, "Song", "Band");
    const std::string hello = "final/Adele - Hello.kar";
    row("final/all names free",
        {.files = {{"a.kar", adele}, {"x.kar", band}},
         .expected = {{"a.kar", hello}, {"x.kar", "final/Band - Song.kar"}}});
    // The first file takes the name, and later ones are measured against it: "b.kar" has its 200
    // bytes and is a duplicate, "c.kar" has 300 and is not.
    row("run/same name same size then other size",
        {.files = {{"a.kar", adele}, {"b.kar", adele}, {"c.kar", adeleLonger}},
         .expected = {{"a.kar", hello}, {"b.kar", "doublon/b.kar"}, {"c.kar", "TailleDifferente/c.kar"}}});
    // The edit makes "d.kar" ask for the same name whatever the scan makes of its extra text. Both
    // files have 200 bytes, so only reading them tells that this is no duplicate.
    row("run/same name same size other bytes",
        {.files = {{"a.kar", adele}, {"d.kar", adeleSigned}}, .edits = {{"d.kar", "Adele - Hello"}},
         .expected = {{"a.kar", hello}, {"d.kar", "TailleDifferente/d.kar"}}});
    // The files are placed in the order c, e, a, yet "a.kar" gets the name: the run does not
    // depend on the order of creation. "e.kar" is still recognised after "c.kar", because it is
    // compared with the file in "final" and not with the one before it.
    row("run/copy after a file of another size",
        {.files = {{"c.kar", adeleLonger}, {"e.kar", adele}, {"a.kar", adele}},
         .expected = {{"a.kar", hello}, {"c.kar", "TailleDifferente/c.kar"}, {"e.kar", "doublon/e.kar"}}});
    row("final/taken before the run by a copy",
        {.files = {{hello, adele}, {"a.kar", adele}}, .expected = {{"a.kar", "doublon/a.kar"}}});
    row("final/taken before the run, same size other bytes",
        {.files = {{hello, QByteArray(200, 'z')}, {"a.kar", adele}}, .expected = {{"a.kar", "TailleDifferente/a.kar"}}});
    row("final/taken before the run, other size",
        {.files = {{hello, QByteArray(201, 'z')}, {"a.kar", adele}}, .expected = {{"a.kar", "TailleDifferente/a.kar"}}});
    row("final/taken by a folder",
        {.files = {{hello, {}, Kind::Folder}, {"a.kar", adele}}, .expected = {{"a.kar", "TailleDifferente/a.kar"}}});
    // Following the link finds nothing, but the name itself is taken. A check that followed links
    // would believe it free.
    row("final/taken by a dangling link",
        {.files = {{hello, "elsewhere", Kind::Link}, {"a.kar", adele}},
         .expected = {{"a.kar", "TailleDifferente/a.kar"}}});
    row("doublon/old name taken there: stays",
        {.files = {{hello, adele}, {"doublon/a.kar", "z"}, {"a.kar", adele}}, .expected = {{"a.kar", "a.kar"}},
         .causes = {EEXIST}});
    row("taille/old name taken there: stays",
        {.files = {{"TailleDifferente/c.kar", "z"}, {"a.kar", adele}, {"c.kar", adeleLonger}},
         .expected = {{"a.kar", hello}, {"c.kar", "c.kar"}}, .causes = {EEXIST}});
    row("refused/slash and colon go to TailleDifferente",
        {.files = {{"a.kar", adele}, {"b.kar", adele}}, .edits = {{"a.kar", "AC/DC - x"}, {"b.kar", "a:b"}},
         .expected = {{"a.kar", "TailleDifferente/a.kar"}, {"b.kar", "TailleDifferente/b.kar"}}});
    // Dropping the slash would turn the name into "AC.kar", which "final" holds at the same size.
    // Refused names are not tidied up and tried again.
    row("refused/name equal to a refused one is not a duplicate",
        {.files = {{"final/AC.kar", QByteArray(200, 'z')}, {"a.kar", adele}}, .edits = {{"a.kar", "AC/"}},
         .expected = {{"a.kar", "TailleDifferente/a.kar"}}});
    row("folders/final is a file: every file stays",
        {.files = {{"final", "z"}, {"a.kar", adele}, {"b.kar", adele}},
         .expected = {{"a.kar", "a.kar"}, {"b.kar", "b.kar"}}, .causes = {ENOTDIR}});
    row("folders/final is a file: a refused name still goes to TailleDifferente",
        {.files = {{"final", "z"}, {"a.kar", adele}, {"b.kar", adele}}, .edits = {{"b.kar", "a:b"}},
         .expected = {{"a.kar", "a.kar"}, {"b.kar", "TailleDifferente/b.kar"}}, .causes = {ENOTDIR}});
    // A link gets the same ENOTDIR as a plain file, even though it leads to a real folder.
    row("folders/final is a link to a folder: not followed, the file stays",
        {.files = {{"elsewhere", {}, Kind::Folder}, {"final", "elsewhere", Kind::Link}, {"a.kar", adele}},
         .expected = {{"a.kar", "a.kar"}}, .causes = {ENOTDIR}});
    row("folders/doublon is a file: the duplicate stays",
        {.files = {{"doublon", "z"}, {"a.kar", adele}, {"b.kar", adele}},
         .expected = {{"a.kar", hello}, {"b.kar", "b.kar"}}, .causes = {ENOTDIR}});
    // "a.kar" would come first and claim the name, but an unselected row takes no part, so "b.kar"
    // gets it.
    row("selection/an unselected row keeps its name free",
        {.files = {{"a.kar", adele}, {"b.kar", adele}}, .selected = {"b.kar"},
         .expected = {{"a.kar", "a.kar"}, {"b.kar", hello}}});
    row("selection/selected copy after a file already in final",
        {.files = {{hello, adele}, {"doublon/x.kar", "z"}, {"a.kar", adele}, {"d.kar", adeleSigned}, {"b.kar", adele}},
         .edits = {{"d.kar", "Adele - Hello"}}, .selected = {"b.kar", "d.kar"},
         .expected = {{"a.kar", "a.kar"}, {"b.kar", "doublon/b.kar"}, {"d.kar", "TailleDifferente/d.kar"}}});
    row("folders/all three exist already",
        {.files = {{"final", {}, Kind::Folder}, {"doublon", {}, Kind::Folder}, {"TailleDifferente", {}, Kind::Folder},
                   {"a.kar", adele}, {"b.kar", adele}},
         .expected = {{"a.kar", hello}, {"b.kar", "doublon/b.kar"}}});
    // The byte 82 in the tags comes out as é in the new name. " lead.KAR" comes second in spite of
    // its blank, which would put it first in plain byte order, and keeps its exact old name in
    // "doublon".
    row("names/latin-1 byte and leading blank",
        {.files = {{"caf\xE9.kar", Song(200, "Caf\x82", "Edith")}, {" lead.KAR", Song(200, "Caf\x82", "Edith")}},
         .expected = {{"caf\xE9.kar", "final/Edith - Caf\xC3\xA9.kar"}, {" lead.KAR", "doublon/ lead.KAR"}}});
    row("names/hidden or empty names are refused",
        {.files = {{"a.kar", adele}, {"x.kar", band}, {"y.kar", Song(300, "Song", "Band")}},
         .edits = {{"a.kar", ".Adele"}, {"x.kar", "   "}, {"y.kar", ""}},
         .expected = {{"a.kar", "TailleDifferente/a.kar"}, {"x.kar", "TailleDifferente/x.kar"},
                      {"y.kar", "TailleDifferente/y.kar"}}});
    // With empty tags the proposed name is the file's own, extension included. "song.kar.kar" is
    // taken by a file of 5 bytes, so that song goes to "TailleDifferente", while "tune.kar.kar" is
    // free.
    row("names/fallback keeps its extension",
        {.files = {{"final/song.kar.kar", "zzzzz"}, {"song.kar", Song(200, "", "")}, {"tune.kar", Song(200, "", "")}},
         .expected = {{"song.kar", "TailleDifferente/song.kar"}, {"tune.kar", "final/tune.kar.kar"}}});

    // What "final", "doublon" and "TailleDifferente" held before the run.
    row("taken/final/same bytes",
        {.files = {{"a.kar", Song(300)}, {"final/A - T.kar", Song(300)}}, .expected = {{"a.kar", "doublon/a.kar"}}});
    row("taken/final/same size, other bytes",
        {.files = {{"a.kar", Song(300)}, {"final/A - T.kar", Song(300, "autre")}},
         .expected = {{"a.kar", "TailleDifferente/a.kar"}}});
    row("taken/final/other size",
        {.files = {{"a.kar", Song(300)}, {"final/A - T.kar", Song(301)}},
         .expected = {{"a.kar", "TailleDifferente/a.kar"}}});
    row("taken/final and doublon",
        {.files = {{"a.kar", Song(300)}, {"final/A - T.kar", Song(300)}, {"doublon/a.kar", "x"}},
         .expected = {{"a.kar", "a.kar"}}, .causes = {EEXIST}});
    row("taken/final and TailleDifferente",
        {.files = {{"a.kar", Song(300)}, {"final/A - T.kar", Song(299)}, {"TailleDifferente/a.kar", "x"}},
         .expected = {{"a.kar", "a.kar"}}, .causes = {EEXIST}});
    row("taken/final by a folder",
        {.files = {{"a.kar", Song(300)}, {"final/A - T.kar", {}, Kind::Folder}},
         .expected = {{"a.kar", "TailleDifferente/a.kar"}}});
    row("taken/final by a dangling link",
        {.files = {{"a.kar", Song(300)}, {"final/A - T.kar", "../nowhere", Kind::Link}},
         .expected = {{"a.kar", "TailleDifferente/a.kar"}}});

    // Two or three files of one run ask for the same name.
    row("clash/two/same size",
        {.files = {{"a.kar", Song(300)}, {"b.kar", Song(300)}},
         .expected = {{"a.kar", "final/A - T.kar"}, {"b.kar", "doublon/b.kar"}}});
    row("clash/two/other size",
        {.files = {{"a.kar", Song(300)}, {"b.kar", Song(400)}},
         .expected = {{"a.kar", "final/A - T.kar"}, {"b.kar", "TailleDifferente/b.kar"}}});
    row("clash/three/same size",
        {.files = {{"a.kar", Song(300)}, {"b.kar", Song(300)}, {"c.kar", Song(300)}},
         .expected = {{"a.kar", "final/A - T.kar"}, {"b.kar", "doublon/b.kar"}, {"c.kar", "doublon/c.kar"}}});
    // "b.kar" in between changes nothing for "c.kar", which equals the file that holds the name.
    row("clash/three/mixed sizes",
        {.files = {{"a.kar", Song(300)}, {"b.kar", Song(400)}, {"c.kar", Song(300)}},
         .expected = {{"a.kar", "final/A - T.kar"}, {"b.kar", "TailleDifferente/b.kar"}, {"c.kar", "doublon/c.kar"}}});
    row("clash/three/copy then a byte longer",
        {.files = {{"a.kar", Song(300)}, {"b.kar", Song(300)}, {"c.kar", Song(301)}},
         .expected = {{"a.kar", "final/A - T.kar"}, {"b.kar", "doublon/b.kar"}, {"c.kar", "TailleDifferente/c.kar"}}});
    // The tags differ, so without the edits both files would find a free name. Typed alike they
    // clash, and two songs of 300 bytes with different titles are no copies.
    row("clash/by hand",
        {.files = {{"a.kar", Song(300, "Un")}, {"b.kar", Song(300, "Deux")}},
         .edits = {{"a.kar", "Pareil"}, {"b.kar", "Pareil"}},
         .expected = {{"a.kar", "final/Pareil.kar"}, {"b.kar", "TailleDifferente/b.kar"}}});

    // Another program between the scan and the run.
    row("race/target written after the scan",
        {.files = {{"a.kar", Song(300)}}, .afterScan = {{"final/A - T.kar", Song(300, "intrus")}},
         .expected = {{"a.kar", "TailleDifferente/a.kar"}}});
    row("race/copy written after the scan",
        {.files = {{"a.kar", Song(300)}}, .afterScan = {{"final/A - T.kar", Song(300)}},
         .expected = {{"a.kar", "doublon/a.kar"}}});
    // The vanished file is counted as such and gives no cause, and the next file is still moved.
    row("race/source vanished",
        {.files = {{"a.kar", Song(300)}, {"b.kar", Song(300, "B")}}, .afterScan = {{"a.kar", {}, Kind::Remove}},
         .expected = {{"a.kar", ""}, {"b.kar", "final/A - B.kar"}}});
    // A missing file counts as vanished even when its name alone would have sent it to
    // "TailleDifferente".
    row("race/source vanished/refused name",
        {.files = {{"a.kar", Song(300)}}, .edits = {{"a.kar", "AC/DC"}}, .afterScan = {{"a.kar", {}, Kind::Remove}},
         .expected = {{"a.kar", ""}}});
    row("race/source vanished/name taken in final",
        {.files = {{"a.kar", Song(300)}, {"final/A - T.kar", Song(300)}}, .afterScan = {{"a.kar", {}, Kind::Remove}},
         .expected = {{"a.kar", ""}}});
    // The link itself is moved and takes the new name; the file it points to, outside the work
    // folder, must stay where it is.
    row("race/source became a link",
        {.files = {{"a.kar", Song(300)}},
         .afterScan = {{"a.kar", {}, Kind::Remove}, {"a.kar", "../outside/keep.kar", Kind::Link}},
         .expected = {{"a.kar", "final/A - T.kar"}}});
    // A file changed between the scan and the run: the run goes by its bytes
    // as they are then, not by the size the scan saw.
    row("changed after the scan/grew, its old copy in final",
        {.files = {{"a.kar", Song(300)}, {"final/A - T.kar", Song(300)}},
         .afterScan = {{"a.kar", Song(301), Kind::Overwrite}}, .expected = {{"a.kar", "TailleDifferente/a.kar"}}});
    row("changed after the scan/became the copy that final holds",
        {.files = {{"a.kar", Song(300)}, {"final/A - T.kar", Song(301)}},
         .afterScan = {{"a.kar", Song(301), Kind::Overwrite}}, .expected = {{"a.kar", "doublon/a.kar"}}});
    row("changed after the scan/same size, other bytes",
        {.files = {{"a.kar", Song(300)}, {"final/A - T.kar", Song(300)}},
         .afterScan = {{"a.kar", Song(300, "autre"), Kind::Overwrite}},
         .expected = {{"a.kar", "TailleDifferente/a.kar"}}});
    // The new "a.kar" of 400 bytes is moved under the name scanned for the old one. "b.kar" is
    // then measured against those 400 bytes, not the 300 of the scan, and is no duplicate.
    row("changed after the scan/replaced by another file",
        {.files = {{"a.kar", Song(300)}, {"b.kar", Song(300)}},
         .afterScan = {{"a.kar", {}, Kind::Remove}, {"a.kar", Song(400)}},
         .expected = {{"a.kar", "final/A - T.kar"}, {"b.kar", "TailleDifferente/b.kar"}}});

    // A "final" that cannot take the file is no taken name: the file stays.
    row("folders/final is a file",
        {.files = {{"a.kar", Song(300)}, {"final", "pas un dossier"}}, .expected = {{"a.kar", "a.kar"}},
         .causes = {ENOTDIR}});
    // Only ENOTDIR for "final" is reported: a file meant for "final" is not offered to the other
    // two folders when that one fails.
    row("folders/all three are files",
        {.files = {{"a.kar", Song(300)}, {"final", "1"}, {"doublon", "2"}, {"TailleDifferente", "3"}},
         .expected = {{"a.kar", "a.kar"}}, .causes = {ENOTDIR}});
    row("folders/final links outside",
        {.files = {{"a.kar", Song(300)}, {"final", "../outside", Kind::Link}}, .expected = {{"a.kar", "a.kar"}},
         .causes = {ENOTDIR}});
    row("folders/final links outside/refused name still goes to TailleDifferente",
        {.files = {{"a.kar", Song(300)}, {"b.kar", Song(300, "B")}, {"final", "../outside", Kind::Link}},
         .edits = {{"b.kar", "AC/DC"}}, .expected = {{"a.kar", "a.kar"}, {"b.kar", "TailleDifferente/b.kar"}},
         .causes = {ENOTDIR}});
    row("folders/doublon links outside",
        {.files = {{"a.kar", Song(300)}, {"final/A - T.kar", Song(300)}, {"doublon", "../outside", Kind::Link}},
         .expected = {{"a.kar", "a.kar"}}, .causes = {ENOTDIR}});

    // A second name that the user gave a file (a hard link, as de-duplicating
    // tools make) is never taken away: the file is a true copy of itself.
    row("user's second name/in final",
        {.files = {{"a.kar", Song(300)}, {"final/A - T.kar", "a.kar", Kind::HardLink}},
         .expected = {{"a.kar", "doublon/a.kar"}}});
    // The second name in "doublon" does not matter here: the file in "final" has other bytes, so
    // "a.kar" goes to "TailleDifferente" and "doublon/a.kar" is left alone.
    row("user's second name/in doublon",
        {.files = {{"a.kar", Song(300)}, {"final/A - T.kar", Song(300, "autre")},
                   {"doublon/a.kar", "a.kar", Kind::HardLink}},
         .expected = {{"a.kar", "TailleDifferente/a.kar"}}});
    // The name it needs is taken by the file itself. POSIX rename() reports success and does
    // nothing when both names are one file, so a plain rename would claim a move that never took
    // place; the run must answer EEXIST.
    row("user's second name/in TailleDifferente",
        {.files = {{"a.kar", Song(300)}, {"final/A - T.kar", Song(400)},
                   {"TailleDifferente/a.kar", "a.kar", Kind::HardLink}},
         .expected = {{"a.kar", "a.kar"}}, .causes = {EEXIST}});
    row("user's second name/both in the folder worked on",
        {.files = {{"a.kar", Song(300)}, {"b.kar", "a.kar", Kind::HardLink}},
         .expected = {{"a.kar", "final/A - T.kar"}, {"b.kar", "doublon/b.kar"}}});
    row("user's second name/three in the folder worked on",
        {.files = {{"a.kar", Song(300)}, {"b.kar", "a.kar", Kind::HardLink}, {"c.kar", "a.kar", Kind::HardLink}},
         .expected = {{"a.kar", "final/A - T.kar"}, {"b.kar", "doublon/b.kar"}, {"c.kar", "doublon/c.kar"}}});
    // Same bytes, another file: a duplicate, not a second name.
    row("second name/a copy is a duplicate",
        {.files = {{"a.kar", Song(300)}, {"final/A - T.kar", Song(300)}}, .expected = {{"a.kar", "doublon/a.kar"}}});

    // Names the run must refuse, or take as they are.
    const QString longName(300, QLatin1Char('x'));
    const QString e = QStringLiteral("é");
    row("names/too long",
        {.files = {{"a.kar", Song(300)}}, .edits = {{"a.kar", longName}},
         .expected = {{"a.kar", "TailleDifferente/a.kar"}}});
    // Linux limits a name to 255 bytes, not characters: 126 é make 252 bytes, and ".kar" brings
    // them to 256, one too many, though the name has only 130 characters.
    row("names/too long once encoded",
        {.files = {{"a.kar", Song(300)}}, .edits = {{"a.kar", e.repeated(126)}},
         .expected = {{"a.kar", "TailleDifferente/a.kar"}}});
    // 125 é make 250 bytes, the x one more and ".kar" four: exactly 255.
    row("names/longest that fits",
        {.files = {{"a.kar", Song(300)}}, .edits = {{"a.kar", e.repeated(125) + QLatin1Char('x')}},
         .expected = {{"a.kar", "final/" + e.repeated(125).toStdString() + "x.kar"}}});
    // The NUL is added as a QChar because a plain C string would end there. The last name starts
    // with half a surrogate pair, which has no valid UTF-8 form.
    const QStringList refused{"AC/DC - T", "../../outside/x", "a:b", "a\\b", "tab\there", "fin\nligne",
                              QStringLiteral("nul") + QChar(0) + "x", "quote\"d", "a?b", "a*b", "a|b", "a<b>",
                              QString(QChar(0xD800)) + "demi"};
    for (const QString &name : refused) {
        // Percent-encoding keeps tabs, line breaks and the like out of the row names, with blanks
        // left readable: "a:b" becomes "names/refused/a%3Ab".
        row("names/refused/" + QString::fromLatin1(name.toUtf8().toPercentEncoding(" ")).toUtf8(),
            {.files = {{"a.kar", Song(300)}}, .edits = {{"a.kar", name}},
             .expected = {{"a.kar", "TailleDifferente/a.kar"}}});
    }
    // Blanks around a name are kept, not trimmed; only a name of nothing but blanks is refused.
    row("names/odd but one name/' blank '",
        {.files = {{"a.kar", Song(300)}}, .edits = {{"a.kar", " blank "}},
         .expected = {{"a.kar", "final/ blank .kar"}}});
    // Nothing to show, or a name that listings hide.
    for (const char *name : {"..", ".", "", "   ", ".x", ".A - T"}) {
        row(QStringLiteral("names/refused/empty or hidden/'%1'").arg(name).toUtf8(),
            {.files = {{"a.kar", Song(300)}}, .edits = {{"a.kar", QString::fromUtf8(name)}},
             .expected = {{"a.kar", "TailleDifferente/a.kar"}}});
    }
    // Here the tags hold é as the byte E9, which is read as well as 82 is. The second file keeps
    // its raw bytes in "doublon", since only names in "final" are newly written.
    row("names/latin-1 byte",
        {.files = {{"caf\xE9.kar", Song(300, "Caf\xE9")}, {"d\xE9j\xE0.kar", Song(300, "Caf\xE9")}},
         .expected = {{"caf\xE9.kar", "final/A - Café.kar"}, {"d\xE9j\xE0.kar", "doublon/d\xE9j\xE0.kar"}}});
    row("names/latin-1 byte/no tags",
        {.files = {{"caf\xE9.kar", "no tags here"}}, .expected = {{"caf\xE9.kar", "final/café.kar.kar"}}});
    // In byte order the name with two blanks would come first, yet " a.kar" is expected to take
    // the name.
    row("names/leading blank",
        {.files = {{" a.kar", Song(300)}, {"  b.kar", Song(301)}},
         .expected = {{" a.kar", "final/A - T.kar"}, {"  b.kar", "TailleDifferente/  b.kar"}}});
    // The extension is recognised in any of these spellings. It becomes ".kar" in "final" but is
    // left as it was in "doublon".
    row("names/upper case extension",
        {.files = {{"A.KAR", Song(300)}, {"b.Kar", Song(300)}},
         .expected = {{"A.KAR", "final/A - T.kar"}, {"b.Kar", "doublon/b.Kar"}}});
    // 251 letters and ".kar" fill the 255 bytes, so the move to "doublon" leaves no room for even
    // one added character.
    row("names/old name 255 bytes",
        {.files = {{std::string(251, 'n') + ".kar", Song(300)}, {"final/A - T.kar", Song(300)}},
         .expected = {{std::string(251, 'n') + ".kar", "doublon/" + std::string(251, 'n') + ".kar"}}});

    // "a.kar" and "c.kar" stay because nobody asked for them. They are not targets, so the report
    // must not count them as kept back, and no cause is expected.
    row("selection/one of three",
        {.files = {{"a.kar", Song(300)}, {"b.kar", Song(300, "B")}, {"c.kar", Song(300)}}, .selected = {"b.kar"},
         .expected = {{"a.kar", "a.kar"}, {"b.kar", "final/A - B.kar"}, {"c.kar", "c.kar"}}});
    // clang-format on
    return rows;
}

} // namespace

// The table is built on the first call and lives until the program ends, so references into it
// stay valid across tests.
const std::vector<std::pair<QByteArray, RoutingScenario>> &RoutingScenarios()
{
    static const std::vector<std::pair<QByteArray, RoutingScenario>> scenarios = MakeScenarios();
    return scenarios;
}

const RoutingScenario &RoutingScenarioNamed(const QByteArray &name)
{
    const auto &scenarios = RoutingScenarios();
    const auto found =
        std::find_if(scenarios.begin(), scenarios.end(), [&](const auto &named) { return named.first == name; });
    // qFatal ends the program, so a misspelt name stops the test at once and the end iterator is
    // not dereferenced below.
    if (found == scenarios.end())
        qFatal("No routing scenario is named \"%s\"", name.constData());
    return found->second;
}
