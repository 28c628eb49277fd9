// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "APropos/tfrmapropos.h"

#include "ui_tfrmapropos.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QUrl>

namespace {

constexpr const char *ContactAddress = "tunabel@example.org";

// The form's texts were laid out for lines 13, 15 and 18 px high; these are
// em sizes giving the Linux sans fonts, whose line is about 1.17 em high,
// the same heights.
QFont DesignFont(const QFont &base, int em, bool bold = false, bool italic = false, bool underline = false)
{
    QFont font = base;
    font.setPixelSize(em);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

} // namespace

TfrmAPropos::TfrmAPropos(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TfrmAPropos>())
{
    ui->setupUi(this);
    const QFont base = font();
    setFont(DesignFont(base, 11));
    ui->Label1->setFont(DesignFont(base, 15, true, false, true));
    ui->Label11->setFont(DesignFont(base, 13, false, false, true));
    ui->Label7->setFont(DesignFont(base, 13, true, false, true));
    ui->Label9->setFont(DesignFont(base, 13, false, true));
    ui->Label7->setText(tr("Mainteneurs de Tunabel : ") + QLatin1String(ContactAddress));
    QPalette link = ui->Label7->palette();
    link.setColor(QPalette::WindowText, Qt::blue);
    ui->Label7->setPalette(link);
    ui->Label7->setCursor(Qt::PointingHandCursor);
    ui->Label7->installEventFilter(this);

    // Fixed border with the close box only, centred on the screen.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    if (const QScreen *screen = this->screen())
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()).topLeft());

    connect(ui->Button1, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmAPropos::~TfrmAPropos() = default;

QString TfrmAPropos::contactLink()
{
    return QStringLiteral("mailto:") + QLatin1String(ContactAddress);
}

bool TfrmAPropos::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->Label7 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Label7Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAPropos::keyPressEvent(QKeyEvent *event)
{
    // "Ok" is both the default and the cancel button: Escape closes with OK
    // as Enter does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        ui->Button1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmAPropos::Label7Click()
{
    OpenContactLink(contactLink());
}

void TfrmAPropos::OpenContactLink(const QString &link)
{
    QDesktopServices::openUrl(QUrl(link));
}
