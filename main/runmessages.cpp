// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main/runmessages.h"

#include "core/rename.h"
#include "core/text.h"
#include "core/undo.h"

#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include <algorithm>

bool RunMessages::confirmRename(const std::string &workDir) const
{
    QString text = ConfirmRenameText(DisplayName(workDir));
    // The message breaks its lines with carriage returns alone.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(QMessageBox::NoIcon, tr("Confirmez le renommage des fichiers"), text,
                    QMessageBox::Ok | QMessageBox::Cancel, m_window);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    // QMessageBox wraps its text at 500 px, which breaks the tab-indented
    // lines in two; like the system's message box, it is widened to its
    // longest line, within three quarters of the screen.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        // A label's text layout puts its tab stops every 80 px.
        constexpr int LabelTabStop = 80;
        int widest = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, label->fontMetrics().size(Qt::TextExpandTabs, line, LabelTabStop).width());
        const QScreen *screen = m_window->screen();
        const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
        label->setMinimumWidth(std::min(widest + 4, screenWidth * 3 / 4 - 80));
    }
    return box.exec() == QMessageBox::Ok;
}

void RunMessages::showRunOutcome(const RenameReport &report, int stayed) const
{
    // The run stopped where its journal could not be written.
    if (!report.journalError.isEmpty())
        QMessageBox::critical(m_window, QStringLiteral("Tunabel"), report.journalError);
    else if (!report.causes.empty() || !RefusedNameLines(report).isEmpty())
        showRunProblems(report, stayed);
}

void RunMessages::showRunProblems(const RenameReport &report, int stayed) const
{
    QStringList lines{RenameSummaryText(report, stayed), QString()};
    for (const KeptBackCause &cause : report.causes)
        lines << KeptBackCauseText(cause);
    lines << RefusedNameLines(report);
    QMessageBox box(QMessageBox::Warning, tr("Renommage incomplet"), lines.join(QLatin1Char('\n')), QMessageBox::Ok,
                    m_window);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool RunMessages::confirmUndo(const QString &question) const
{
    QMessageBox box(QMessageBox::NoIcon, tr("Confirmez l'annulation du renommage"), question,
                    QMessageBox::Ok | QMessageBox::Cancel, m_window);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

void RunMessages::showUndoOutcome(const UndoReport &report) const
{
    if (!report.journalError.isEmpty())
        QMessageBox::critical(m_window, QStringLiteral("Tunabel"), report.journalError);
    else if (!report.leftFiles.empty())
        showUndoProblems(report);
}

void RunMessages::showUndoProblems(const UndoReport &report) const
{
    // The first files in the box, every one in its details.
    constexpr std::size_t Shown = 20;
    QStringList lines{UndoSummaryText(report), QString()};
    QStringList all;
    for (const UndoLeftFile &stay : report.leftFiles)
        all << UndoLeftText(stay);
    lines << all.mid(0, qsizetype(Shown));
    if (report.leftFiles.size() > Shown)
        lines << tr("… et %1 autre(s) : voir le détail.").arg(CountText(qint64(report.leftFiles.size() - Shown)));
    QMessageBox box(QMessageBox::Warning, tr("Annulation incomplète"), lines.join(QLatin1Char('\n')), QMessageBox::Ok,
                    m_window);
    box.setTextFormat(Qt::PlainText);
    if (report.leftFiles.size() > Shown)
        box.setDetailedText(all.join(QLatin1Char('\n')));
    box.exec();
}
