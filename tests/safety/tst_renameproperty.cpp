// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Random folders, random edits, random faults: whatever happens, a renaming
// run loses no file. Each round has its own seed; a failing one is printed
// and replays alone with
//   TUNABEL_PROPERTY_SEED=<seed> TUNABEL_PROPERTY_ROUNDS=1 tst_renameproperty
// TUNABEL_PROPERTY_ROUNDS sets how many rounds run (from the seed on).

#include "core/undo.h"
#include "tests/common/karfixture.h"
#include "tests/safety/runfixture.h"

#include <QRandomGenerator>
#include <QTest>

#include <memory>

#include <sys/stat.h>

namespace {

using Placed = RunFixture::Placed;
using Kind = RunFixture::Kind;

class Dice
{
public:
    explicit Dice(quint64 seed)
        : m_rng(seed)
    { }
    int below(int n) { return int(m_rng.bounded(quint32(n))); }
    bool chance(int percent) { return below(100) < percent; }
    template<typename T>
    const T &pick(const std::vector<T> &from)
    {
        return from[std::size_t(below(int(from.size())))];
    }

private:
    QRandomGenerator m_rng;
};

struct Tags
{
    QByteArray title;
    QByteArray performer;
};

// Few tags, sizes and names, so that proposals and names clash often.
const std::vector<Tags> TagPool{{"T", "A"},     {"T", ""},           {"", ""},    {"Un", "Deux"}, {"Caf\xE9", "A"},
                                {"AC/DC", "x"}, {"T\x82t\x82", "A"}, {"\tT", "A"}};
const std::vector<int> SizePool{200, 200, 250, 300};
// clang-format off
const std::vector<std::string> StemPool{"a", "b", "Song", "x y", "caf\xE9", " lead", "d\xE9j\xE0 vu", "A - T",
                                        "tab\tname", "\xC3\xA9t\xC3\xA9", std::string(240, 'l'), "trail "};
// clang-format on
const std::vector<std::string> ExtensionPool{".kar", ".kar", ".KAR", ".Kar", ".txt"};
// clang-format off
const std::vector<std::string> TakenPool{"A - T.kar", "Non d\xC3\xA9\x66nini - T.kar", "Deux - Un.kar",
                                         "A - Caf\xC3\xA9.kar", "Pareil.kar", ".kar"};
// clang-format on

QByteArray Content(Dice &dice)
{
    const Tags &tags = dice.pick(TagPool);
    const int size = dice.pick(SizePool);
    if (tags.title.isEmpty())
        return QByteArray(size, 'U');
    return KarFixture::Song(tags.title, tags.performer, size);
}

QString EditedName(Dice &dice)
{
    switch (dice.below(8)) {
    case 0: return QStringLiteral("A - T");
    case 1: return QStringLiteral("Pareil");
    case 2: return QStringLiteral("AC/DC - T");
    case 3: return QStringLiteral("x:y");
    case 4: return QString();
    case 5: return QStringLiteral("..");
    case 6: return QString(130, QChar(0xE9));
    default: return QStringLiteral("../../outside/nouveau");
    }
}

int ErrnoOf(Dice &dice, const std::vector<int> &errors, int percent)
{
    return dice.chance(percent) ? dice.pick(errors) : 0;
}

// lookupsFail: whether the plan may make fstatat fail, which blurs doublon
// and TailleDifferente.
FaultPlan RandomFaults(Dice &dice, quint64 seed, bool &lookupsFail)
{
    FaultPlan plan;
    lookupsFail = false;
    // Chance failures draw from their own generator, so that the moves the
    // run makes do not change the folders the round builds.
    auto calls = std::make_shared<Dice>(seed ^ 0x5eed);
    switch (dice.below(6)) {
    case 0: break;
    case 1: plan.renameErrno = EINVAL; break;
    case 2:
        plan.renameErrno = EINVAL;
        plan.linkErrno = EPERM;
        break;
    case 3:
        // Anything may fail, but an unlink only where the file comes from: a
        // file system that takes a link and then refuses to drop the second
        // name cannot be helped.
        plan.chance = [calls](const char *call, const std::string &folder) {
            const std::string_view name(call);
            if (name == "renameat2")
                return ErrnoOf(*calls, {EINVAL, EACCES, EIO, ENOSPC, EXDEV}, 30);
            if (name == "linkat")
                return ErrnoOf(*calls, {EPERM, EACCES, EMLINK, EIO}, 20);
            if (name == "unlinkat" && folder == "work")
                return ErrnoOf(*calls, {EACCES, EBUSY, EIO}, 30);
            return 0;
        };
        break;
    case 4:
        lookupsFail = true;
        // Lookups fail too, but then unlinks do not: a second name whose
        // identity cannot be checked is left alone on purpose.
        plan.chance = [calls](const char *call, const std::string &) {
            const std::string_view name(call);
            if (name == "renameat2")
                return ErrnoOf(*calls, {EINVAL, EACCES, EIO}, 30);
            if (name == "fstatat")
                return ErrnoOf(*calls, {EIO, EACCES}, 30);
            return 0;
        };
        break;
    default:
        plan.readOnlyFolders = {dice.pick(std::vector<std::string>{"final", "doublon", "TailleDifferente", "work"})};
        if (dice.chance(50))
            plan.renameErrno = EINVAL;
        break;
    }
    return plan;
}

quint64 EnvNumber(const char *name, quint64 otherwise)
{
    bool ok = false;
    const quint64 value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : otherwise;
}

} // namespace

class TestRenameProperty : public QObject
{
    Q_OBJECT

private slots:
    void randomRuns();

private:
    QStringList round(quint64 seed);
};

QStringList TestRenameProperty::round(quint64 seed)
{
    Dice dice(seed);
    KarFixture::TempDir root;
    if (!root.isValid())
        return {QStringLiteral("no temporary folder")};
    RunFixture fixture(root.path());

    std::vector<Placed> files;
    std::vector<std::string> names;
    const int count = 1 + dice.below(10);
    for (int i = 0; i < count; ++i) {
        std::string name = dice.pick(StemPool);
        if (dice.chance(40))
            name += std::to_string(dice.below(3));
        name += dice.pick(ExtensionPool);
        if (std::find(names.begin(), names.end(), name) != names.end())
            continue;
        names.push_back(name);
        files.push_back({name, Content(dice)});
    }
    for (int i = dice.below(4); i > 0; --i)
        files.push_back({"final/" + dice.pick(TakenPool), Content(dice)});
    for (const char *folder : {"doublon/", "TailleDifferente/"}) {
        if (dice.chance(25))
            files.push_back({folder + dice.pick(names), Content(dice)});
    }
    if (dice.chance(8))
        files.push_back({"final", "pas un dossier"});
    if (dice.chance(5))
        files.push_back({"doublon", "../outside", Kind::Link});
    // Names may repeat in the folders; the first one placed stays.
    std::vector<Placed> unique;
    for (const Placed &p : files) {
        if (std::none_of(unique.begin(), unique.end(), [&](const Placed &u) { return u.path == p.path; }))
            unique.push_back(p);
    }
    fixture.place(unique);

    QStringList failures;
    const int runs = dice.chance(30) ? 2 : 1;
    TreeSnapshot untouched;
    for (int run = 0; run < runs && failures.isEmpty(); ++run) {
        std::map<std::string, QString> edits;
        std::vector<std::string> selected;
        const bool selecting = dice.chance(50);
        for (const std::string &name : names) {
            if (dice.chance(30))
                edits[name] = EditedName(dice);
            if (selecting && dice.chance(50))
                selected.push_back(name);
        }
        const bool skipRenamed = dice.chance(30);
        bool lookupsFail = false;
        FaultPlan plan = RandomFaults(dice, seed + quint64(run), lookupsFail);

        const RunOutcome outcome = fixture.run(edits, selected, std::move(plan), skipRenamed);
        failures << outcome.faults;
        if (run == 0)
            untouched = fixture.before;

        // Only the rows the run was given move, and it says truly where.
        RenameReport found;
        for (const auto &[name, where] : outcome.whereabouts) {
            const bool target = fixture.targets.count(name) != 0;
            if (!target && where != name)
                failures << QStringLiteral("moved without being asked: %1").arg(QString::fromStdString(where));
            if (!target)
                continue;
            // "doublon" only beside a file with the same bytes under its name
            // in "final"; "TailleDifferente" never beside such a copy that
            // was there before the run.
            const auto finalName = fixture.finalNames.find(name);
            const std::string twinPath =
                finalName == fixture.finalNames.end() ? std::string() : "work/final/" + finalName->second;
            const auto now = fixture.after.find("work/" + where);
            if (now == fixture.after.end())
                continue; // out of bounds, reported by the tree check
            const auto sameBytes = [&](const TreeSnapshot &tree) {
                const auto found = tree.find(twinPath);
                return found != tree.end() && found->second.type == S_IFREG && found->second.size == now->second.size
                    && found->second.sha256 == now->second.sha256;
            };
            const bool twin = sameBytes(fixture.after);
            const bool earlyTwin = twin && sameBytes(fixture.before);
            if (where.rfind("final/", 0) == 0) {
                ++found.final;
            } else if (where.rfind("doublon/", 0) == 0) {
                ++found.doublon;
                if (!twin)
                    failures << QStringLiteral("a duplicate of nothing: %1").arg(QString::fromStdString(where));
            } else if (where.rfind("TailleDifferente/", 0) == 0) {
                ++found.tailleDifferente;
                if (earlyTwin && !lookupsFail)
                    failures
                        << QStringLiteral("a duplicate taken for another size: %1").arg(QString::fromStdString(where));
            } else {
                ++found.keptBack;
            }
        }
        const RenameReport &said = fixture.report;
        if (said.final != found.final || said.doublon != found.doublon
            || said.tailleDifferente != found.tailleDifferente || said.keptBack != found.keptBack)
            failures << QStringLiteral("report %1/%2/%3/%4, tree %5/%6/%7/%8 (final/doublon/TailleDifferente/stayed)")
                            .arg(said.final)
                            .arg(said.doublon)
                            .arg(said.tailleDifferente)
                            .arg(said.keptBack)
                            .arg(found.final)
                            .arg(found.doublon)
                            .arg(found.tailleDifferente)
                            .arg(found.keptBack);
        // Every file that stayed has its cause said; nothing vanishes here.
        int kept = 0;
        for (const KeptBackCause &cause : said.causes)
            kept += cause.files;
        if (kept != said.keptBack || said.vanished != 0)
            failures << QStringLiteral("causes given for %1 files, %2 stayed, %3 vanished")
                            .arg(kept)
                            .arg(said.keptBack)
                            .arg(said.vanished);
    }
    if (!failures.isEmpty())
        return failures;

    // Whatever the faults did to the runs, undoing them all, newest first,
    // gives the tree back as it was, inodes included.
    for (int run = 0; run < runs; ++run) {
        const UndoReport undone = UndoLastRun(fixture.work() + "/");
        if (!undone.found || !undone.leftFiles.empty() || !undone.journalError.isEmpty())
            failures << QStringLiteral("undo %1: found %2, %3 stayed")
                            .arg(run)
                            .arg(undone.found)
                            .arg(undone.leftFiles.size());
    }
    if (UndoLastRun(fixture.work() + "/").found)
        failures << QStringLiteral("a run left to undo after undoing them all");
    for (const QString &difference :
         TreeDifferences(untouched, TakeSnapshot(root.path()), {"work/" + std::string(JournalName)}))
        failures << QStringLiteral("after undo, %1").arg(difference);
    return failures;
}

void TestRenameProperty::randomRuns()
{
    const quint64 first = EnvNumber("TUNABEL_PROPERTY_SEED", QRandomGenerator::system()->generate64() >> 16);
    const quint64 rounds = EnvNumber("TUNABEL_PROPERTY_ROUNDS", 60);
    qInfo("seeds %llu to %llu", first, first + rounds - 1);
    for (quint64 seed = first; seed < first + rounds; ++seed) {
        const QStringList failures = round(seed);
        if (!failures.isEmpty()) {
            const QString message =
                QStringLiteral("seed %1 (replay: TUNABEL_PROPERTY_SEED=%1 TUNABEL_PROPERTY_ROUNDS=1)\n%2")
                    .arg(seed)
                    .arg(failures.join(QLatin1Char('\n')));
            QFAIL(qPrintable(message));
        }
    }
}

QTEST_GUILESS_MAIN(TestRenameProperty)
#include "tst_renameproperty.moc"
