// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// tunabel-cli: the catalogue engine from a terminal. It reads its arguments,
// calls the core and prints; every decision is the core's.

#include "cli/bufferedoutput.h"
#include "cli/catalogueprinter.h"
#include "cli/commandline.h"
#include "cli/terminalprogress.h"

#include "core/cleanup.h"
#include "core/editing.h"
#include "core/errortext.h"
#include "core/predict.h"
#include "core/rename.h"
#include "core/scan.h"
#include "core/text.h"
#include "core/undo.h"
#include "core/version.h"

#include "translations/programtranslation.h"

#include <QCoreApplication>
#include <QLocale>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

// 2 also for a listing that could not be written.
enum ExitStatus { Done = 0, FilesStayed = 1, BadUsage = 2 };

std::atomic<bool> StopAsked{false};
std::atomic<int> StopSignal{0};

void AskStop(int signal)
{
    StopSignal.store(signal);
    StopAsked.store(true);
}

// While it lives, SIGINT and SIGTERM ask the renaming run to stop after the
// move in progress instead of ending the program in the middle of it.
class StopOnSignals
{
public:
    StopOnSignals()
    {
        struct sigaction action = {};
        action.sa_handler = AskStop;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGINT, &action, &m_oldInt);
        ::sigaction(SIGTERM, &action, &m_oldTerm);
    }
    ~StopOnSignals()
    {
        ::sigaction(SIGINT, &m_oldInt, nullptr);
        ::sigaction(SIGTERM, &m_oldTerm, nullptr);
    }
    StopOnSignals(const StopOnSignals &) = delete;
    StopOnSignals &operator=(const StopOnSignals &) = delete;

private:
    struct sigaction m_oldInt = {};
    struct sigaction m_oldTerm = {};
};

void Print(std::FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

void Say(const QString &line)
{
    Print(stderr, line.toUtf8() + '\n');
}

int Fail(const QString &message)
{
    Say(QCoreApplication::translate("tunabel-cli", "tunabel-cli : %1").arg(message));
    return BadUsage;
}

// Asks on the terminal; only "o" or "oui" ("y" or "yes" in English) goes
// ahead, anything else or the end of the input leaves everything as it is.
bool UserAgrees(const QString &question, const QString &prompt)
{
    Say(question);
    Print(stderr, prompt.toUtf8());
    std::string answer;
    const bool got = bool(std::getline(std::cin, answer));
    // A piped answer is not echoed: end the question's line ourselves.
    if (!::isatty(STDIN_FILENO))
        Print(stderr, "\n");
    if (!got)
        return false;
    const QString typed = TrimBlanks(QString::fromLocal8Bit(answer)).toLower();
    // The answers that go ahead, in the language of the question.
    return QCoreApplication::translate("tunabel-cli", "o|oui").split(u'|').contains(typed);
}

bool UserConfirms(const QString &workDir)
{
    return UserAgrees(ConfirmRenameText(workDir).replace(u'\r', u'\n'),
                      QCoreApplication::translate("tunabel-cli", "Confirmez le renommage des fichiers (o/N) ? "));
}

bool UserConfirmsUndo(const UndoReport &preview, const QString &workDir)
{
    return UserAgrees(UndoQuestionText(preview, workDir),
                      QCoreApplication::translate("tunabel-cli", "Confirmez l'annulation (o/N) ? "));
}

void ApplyEdits(std::vector<FileRow> &rows, const std::vector<NameEdit> &edits, const std::string &workDir,
                TerminalProgress &progress)
{
    for (const NameEdit &edit : edits) {
        if (edit.clean) {
            progress.begin(QCoreApplication::translate("tunabel-cli", "Nettoyer"));
            CleanFinalNames(rows, {}, workDir, &progress);
        } else if (edit.swap) {
            progress.begin(QCoreApplication::translate("tunabel-cli", "Echange"));
            SwapArtistTitle(rows, {}, &progress);
        } else {
            progress.begin(QCoreApplication::translate("tunabel-cli", "Remplace"));
            ApplyPattern(rows, {}, edit.mode, *edit.motif1, edit.motif2.value_or(QString()), &progress);
        }
    }
}

std::vector<FileRow> Scan(const CliCommand &command, const std::string &workDir, TerminalProgress &progress)
{
    progress.begin(QCoreApplication::translate("tunabel-cli", "Lecture"));
    std::vector<FileRow> rows = ScanDirectory(workDir, command.skipRenamed, &progress);
    progress.finish();
    return rows;
}

// The listing on standard output, written as it is made; false, once said,
// when it could not be written whole.
[[nodiscard]] bool PrintCatalogue(const std::vector<FileRow> &rows, const std::string &workDir, OutputFormat format,
                                  TerminalProgress &progress)
{
    progress.begin(QCoreApplication::translate("tunabel-cli", "Prévision"));
    const std::vector<Destination> destinations = PredictDestinations(workDir, rows, {}, &progress);
    progress.finish();
    BufferedOutput out(STDOUT_FILENO);
    WriteCatalogue(out, rows, destinations, format);
    if (out.flush())
        return true;
    Fail(QCoreApplication::translate("tunabel-cli", "écriture impossible sur la sortie standard : %1")
             .arg(ErrorText(out.error())));
    return false;
}

void SayOutcome(const RenameReport &report, int stayed)
{
    Say(RenameSummaryText(report, stayed));
    QStringList causes;
    for (const KeptBackCause &cause : report.causes)
        causes << KeptBackCauseText(cause);
    for (const QString &cause : causes + RefusedNameLines(report))
        Say(QCoreApplication::translate("tunabel-cli", "tunabel-cli : %1").arg(cause));
}

int RunUndo(const CliCommand &command, const std::string &workDir, const QString &shownWorkDir,
            TerminalProgress &progress)
{
    const UndoReport preview = PreviewUndo(workDir);
    // A journal someone else may have written is not believed.
    if (!preview.refused.isEmpty()) {
        Say(QCoreApplication::translate("tunabel-cli", "tunabel-cli : %1").arg(preview.refused));
        return FilesStayed;
    }
    if (!preview.found) {
        Say(QCoreApplication::translate("tunabel-cli", "Aucun renommage à annuler dans « %1 ».").arg(shownWorkDir));
        return FilesStayed;
    }
    if (!command.confirmed && !UserConfirmsUndo(preview, shownWorkDir)) {
        Say(QCoreApplication::translate("tunabel-cli", "Annulation abandonnée : aucun fichier n'a été déplacé."));
        return FilesStayed;
    }

    // As for a run: a signal ends the undo once the move in progress is
    // done, what was done recorded and said, with 128 + its number.
    const StopOnSignals stopOnSignals;
    progress.begin(QCoreApplication::translate("tunabel-cli", "Annulation"));
    const UndoReport report = UndoLastRun(workDir, &progress, &StopAsked);
    progress.finish();
    Say(UndoSummaryText(report));
    for (const UndoLeftFile &stay : report.leftFiles)
        Say(UndoLeftText(stay));
    if (!report.journalError.isEmpty())
        Say(report.journalError);
    if (StopAsked.load())
        return 128 + StopSignal.load();
    const std::vector<FileRow> rows = Scan(command, workDir, progress);
    if (!PrintCatalogue(rows, workDir, command.format, progress))
        return BadUsage;
    return report.leftFiles.empty() && report.journalError.isEmpty() ? Done : FilesStayed;
}

int Run(const CliCommand &command)
{
    const std::string workDir = WorkDirFromPath(command.directory);
    const QString shownWorkDir = ShownName(workDir);
    if (const int error = ListingError(workDir))
        return Fail(QCoreApplication::translate("tunabel-cli", "impossible de lire le répertoire « %1 » : %2")
                        .arg(ShownName(command.directory), ListingErrorText(error)));

    TerminalProgress progress(STDERR_FILENO);
    if (command.action == Verb::Annule)
        return RunUndo(command, workDir, shownWorkDir, progress);
    std::vector<FileRow> rows = Scan(command, workDir, progress);
    ApplyEdits(rows, command.edits, workDir, progress);
    progress.finish();
    if (command.action != Verb::Renomme)
        return PrintCatalogue(rows, workDir, command.format, progress) ? Done : BadUsage;

    // As in the window, a run needs rows: nothing is asked and no folder is
    // made for an empty catalogue.
    if (rows.empty()) {
        Say(QCoreApplication::translate("tunabel-cli", "Aucun fichier à renommer dans « %1 ».").arg(shownWorkDir));
        return PrintCatalogue(rows, workDir, command.format, progress) ? Done : BadUsage;
    }
    if (!command.confirmed && !UserConfirms(shownWorkDir)) {
        Say(QCoreApplication::translate("tunabel-cli", "Renommage annulé : aucun fichier n'a été déplacé."));
        return FilesStayed;
    }

    // From here on, a signal ends the program only once the move in
    // progress is done and the summary written, with 128 + its number.
    const StopOnSignals stopOnSignals;
    progress.begin(QCoreApplication::translate("tunabel-cli", "Renommage"));
    const RenameReport report = RenameFiles(workDir, rows, {}, &progress, &StopAsked);
    progress.finish();
    if (StopAsked.load()) {
        // Stopped by the user: what is left is said, not listed again.
        SayOutcome(report, report.keptBack);
        if (!report.journalError.isEmpty())
            Say(report.journalError);
        return 128 + StopSignal.load();
    }
    // The counts of files left come from the folder as it is now, not from
    // what the run believed.
    const std::vector<FileRow> left = Scan(command, workDir, progress);
    const int stayed = ListedTargets(rows, {}, left);
    SayOutcome(report, stayed);
    // The run stopped where its journal could not be written.
    if (!report.journalError.isEmpty())
        Say(report.journalError);
    if (!PrintCatalogue(left, workDir, command.format, progress))
        return BadUsage;
    if (StopAsked.load())
        return 128 + StopSignal.load();
    return stayed > 0 ? FilesStayed : Done;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tunabel-cli"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(TunabelVersion));
    InstallTranslations();
    // Counts stay plain digits on the terminal, whatever the language of the
    // messages: scripts read them.
    QLocale::setDefault(QLocale::c());

    // The arguments stay bytes: the folder's name reaches the system as typed.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    if (!parsed.command)
        return Fail(parsed.error);

    switch (parsed.command->action) {
    case Verb::Help: Print(stdout, HelpText().toUtf8()); return Done;
    case Verb::Version:
        Print(stdout, QStringLiteral("tunabel-cli %1\n").arg(QCoreApplication::applicationVersion()).toUtf8());
        return Done;
    default: return Run(*parsed.command);
    }
}
