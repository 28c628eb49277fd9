// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/undo.h"

#include "core/errortext.h"
#include "core/folders.h"
#include "core/fsops.h"
#include "core/progress.h"
#include "core/text.h"
#include "core/uniquefd.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace {

bool Holds(int dirFd, const std::string &name, const FileIdentity &identity, bool *somethingElse = nullptr,
           struct stat *seen = nullptr)
{
    struct stat local = {};
    struct stat &st = seen ? *seen : local;
    const bool found = dirFd >= 0 && CurrentFsOps().fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    const bool same = found && IdentityOf(st) == identity;
    if (somethingElse)
        *somethingElse = found && !same;
    return same;
}

std::string KeyOf(const JournalMove &move)
{
    return move.from + '\0' + std::to_string(move.identity.Dev) + ':' + std::to_string(move.identity.Ino);
}

// The run's folder that a journal names (one it reads names one of them).
Destination RunFolderOf(const std::string &folder)
{
    return RunFolderNamed(folder).value_or(Destination::TailleDifferente);
}

// The run's folders, open, in the work folder.
class RunFolderFds
{
public:
    explicit RunFolderFds(int workFd)
    {
        for (const Destination where : RunFolders)
            m_fds[where] = OpenSubfolder(workFd, where);
    }
    int fd(const std::string &folder) const { return m_fds[RunFolderOf(folder)].get(); }

private:
    PerDestination<UniqueFd> m_fds;
};

// Writes down in the journal, under the run undone, the empty files that
// moves back make to hold old names where there are no links.
class UndoWitness : public MoveWitness
{
public:
    UndoWitness(const std::string &workDir, const std::string &runId, const JournalMove &move)
        : m_workDir(workDir)
        , m_runId(runId)
        , m_move(move)
    { }
    // A second name that a killed undo leaves is found by the undo itself.
    int beforeLink(const struct stat &) override { return 0; }
    int claimed(const struct stat &claim) override
    {
        return RecordUndoClaim(m_workDir, m_runId, m_move.name, m_move.from, claim);
    }

private:
    const std::string &m_workDir;
    const std::string &m_runId;
    const JournalMove &m_move;
};

void CountBack(UndoReport &report, const std::string &folder)
{
    switch (RunFolderOf(folder)) {
    case Destination::Final: ++report.fromFinal; break;
    case Destination::Doublon: ++report.fromDoublon; break;
    case Destination::TailleDifferente:
    case Destination::Reste: ++report.fromTailleDifferente; break;
    }
}

UndoReport Undo(const std::string &workDir, bool apply, ProgressSink *progress, const std::atomic<bool> *stop)
{
    UndoReport report;
    RunToUndo found = ReadRunToUndo(workDir);
    report.refused = found.refused;
    if (!found.run)
        return report;
    const JournalRun *run = &*found.run;
    report.found = true;
    report.runId = run->id;
    report.at = run->at;
    const UniqueFd work = OpenWorkDir(workDir);
    if (!work)
        return report;
    const RunFolderFds folders(work.get());
    // What moves killed between their claim and their rename left, in any
    // run or undo, goes first: such an empty file may hold an old name.
    if (apply) {
        RemoveLeftClaims(work.get(), ReadClaims(workDir));
    }

    // A file may have two records (into "final", then, when that failed,
    // into "doublon" or "TailleDifferente"): the newest one that finds it
    // settles it.
    std::unordered_set<std::string> settled;
    // The claims of the journal, read when a file is found under two names.
    std::optional<std::vector<JournalClaim>> claims;
    std::unordered_map<std::string, UndoLeftFile> lost;
    std::vector<std::string> lostOrder;
    const auto stay = [&](const JournalMove &move, const QString &why) {
        report.leftFiles.push_back({move, why, true});
    };

    if (progress)
        progress->setMaximum(int(run->moves.size()));
    int done = 0;
    for (auto move = run->moves.rbegin(); move != run->moves.rend(); ++move) {
        // Asked to stop: the files not reached stay where the run put them,
        // and the run stays to undo.
        if (stop && stop->load(std::memory_order_relaxed)) {
            std::unordered_set<std::string> unreached;
            for (; move != run->moves.rend(); ++move) {
                if (const std::string key = KeyOf(*move); !settled.count(key) && unreached.insert(key).second)
                    lost.erase(key);
            }
            report.unreached = int(unreached.size());
            break;
        }
        if (progress)
            progress->setPosition(++done);
        const std::string key = KeyOf(*move);
        if (settled.count(key))
            continue;
        const int dir = folders.fd(move->folder);
        bool replaced = false;
        if (Holds(dir, move->name, move->identity, &replaced)) {
            settled.insert(key);
            int error = 0;
            bool taken = false;
            struct stat old = {};
            if (Holds(work.get(), move->from, move->identity, &taken, &old)) {
                // The file is under both names. A move cut between its link
                // and its unlink left the new one: dropping it is enough. Any
                // other second name is the user's own, and the file is at its
                // old name already.
                if (!claims)
                    claims = ReadClaims(workDir);
                if (!OwnLinkClaimed(*claims, move->from, move->folder, move->name, old))
                    continue;
                if (apply)
                    error = CurrentFsOps().unlinkat(dir, move->name.c_str(), 0) == 0 ? 0 : errno;
            } else if (!apply) {
                error = taken ? EEXIST : 0;
            } else {
                UndoWitness witness(workDir, run->id, *move);
                error = MoveNoReplace(dir, move->name.c_str(), work.get(), move->from.c_str(), &witness);
            }
            if (error == 0)
                CountBack(report, move->folder);
            else if (error == EEXIST)
                stay(*move, QCoreApplication::translate("Undo", "son ancien nom est pris par un autre fichier"));
            else
                stay(*move, QCoreApplication::translate("Undo", "le déplacement a échoué : %1").arg(ErrorText(error)));
            continue;
        }
        // Never moved, or back already.
        if (Holds(work.get(), move->from, move->identity)) {
            settled.insert(key);
            continue;
        }
        // Not where this record put it: an older record of the same file
        // may still find it.
        if (lost.count(key))
            continue;
        lost.emplace(
            key,
            UndoLeftFile{
                *move,
                replaced ? QCoreApplication::translate("Undo", "il a été modifié ou remplacé depuis le renommage")
                         : QCoreApplication::translate("Undo", "il a été déplacé ou supprimé depuis le renommage")});
        lostOrder.push_back(key);
    }
    for (const std::string &key : lostOrder) {
        if (!settled.count(key) && lost.count(key))
            report.leftFiles.push_back(lost.at(key));
    }
    if (!apply)
        return report;

    // Only an empty folder can be removed: whatever is left in it stays.
    for (auto folder = run->createdFolders.rbegin(); folder != run->createdFolders.rend(); ++folder)
        CurrentFsOps().unlinkat(work.get(), folder->c_str(), AT_REMOVEDIR);
    if (!RecordUndone(workDir, run->id, report.back(), report.leftFiles, report.unreached,
                      run->alone ? run->start : -1))
        report.journalError = QCoreApplication::translate(
                                  "Undo", "L'annulation n'a pas pu être notée dans le journal des renommages (%1).")
                                  .arg(QString::fromLatin1(JournalName));
    return report;
}

} // namespace

UndoAvailability CheckUndo(const std::string &workDir)
{
    // The newest run's first record behind damaged lines of up to 64 MiB: a
    // few milliseconds of reading once the file is in memory.
    constexpr off_t Budget = off_t(64) << 20;
    const RunToUndo found = ReadRunToUndo(workDir, false, Budget);
    if (!found.refused.isEmpty())
        return {false, found.refused};
    if (found.unknown)
        return {true,
                QCoreApplication::translate("Undo",
                                            "Le journal des renommages est long ou endommagé : il sera "
                                            "lu en entier à l'annulation.")};
    return {found.run.has_value(), {}};
}

bool HasRunToUndo(const std::string &workDir)
{
    return CheckUndo(workDir).enabled;
}

UndoReport PreviewUndo(const std::string &workDir)
{
    return Undo(workDir, false, nullptr, nullptr);
}

UndoReport UndoLastRun(const std::string &workDir, ProgressSink *progress, const std::atomic<bool> *stop)
{
    return Undo(workDir, true, progress, stop);
}

QString UndoQuestionText(const UndoReport &preview, const QString &workDir)
{
    const QDateTime at = QDateTime::fromString(preview.at, Qt::ISODate).toLocalTime();
    QString text =
        QCoreApplication::translate("Undo", "Annuler le renommage du %1 ?")
            // The date as the language of the question writes it.
            .arg(at.isValid() ? QLocale().toString(at, QCoreApplication::translate("Undo", "dd/MM/yyyy à HH:mm:ss"))
                              : ShownText(preview.at));
    text += QLatin1String("\n");
    text += QCoreApplication::translate("Undo", "Répertoire : %1").arg(ShownText(workDir));
    text += QLatin1String("\n\n");
    text += QCoreApplication::translate("Undo", "%1 fichier(s) reviendront à leur ancien nom :")
                .arg(CountText(preview.back()));
    text += QLatin1String("\n\t");
    text += QCoreApplication::translate("Undo", "%1 depuis final").arg(CountText(preview.fromFinal));
    text += QLatin1String("\n\t");
    text += QCoreApplication::translate("Undo", "%1 depuis doublon").arg(CountText(preview.fromDoublon));
    text += QLatin1String("\n\t");
    text +=
        QCoreApplication::translate("Undo", "%1 depuis TailleDifferente").arg(CountText(preview.fromTailleDifferente));
    if (!preview.leftFiles.empty()) {
        text += QLatin1String("\n\n");
        text +=
            QCoreApplication::translate("Undo",
                                        "%1 fichier(s) resteront où ils sont : déplacés, modifiés ou remplacés depuis, "
                                        "ou leur ancien nom est pris.")
                .arg(CountText(qint64(preview.leftFiles.size())));
    }
    return text;
}

QString UndoLeftText(const UndoLeftFile &stay)
{
    return QCoreApplication::translate("Undo", "resté : %1/%2 (ancien nom « %3 ») : %4")
        .arg(QString::fromStdString(stay.move.folder), ShownName(stay.move.name), ShownName(stay.move.from),
             ShownText(stay.why));
}

QString UndoSummaryText(const UndoReport &report)
{
    QString text =
        QCoreApplication::translate(
            "Undo", "Annulation : %1 fichier(s) remis à leur ancien nom, %2 resté(s) où le renommage les avait mis.")
            .arg(CountText(report.back()))
            .arg(CountText(qint64(report.leftFiles.size())));
    if (report.unreached > 0)
        text += QLatin1Char(' ')
            + QCoreApplication::translate("Undo",
                                          "Annulation interrompue : %1 fichier(s) non traité(s), repris par "
                                          "la prochaine annulation.")
                  .arg(CountText(report.unreached));
    return text;
}
