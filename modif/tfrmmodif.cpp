// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "modif/tfrmmodif.h"

#include "ui_tfrmmodif.h"

TfrmModif::TfrmModif(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TfrmModif>())
{
    ui->setupUi(this);
    // The form is laid out for a 14-px-high "MS Sans Serif": a 12-px em gives
    // the Linux sans fonts (DejaVu Sans, Cantarell) a line about 14 px high.
    QFont designFont = font();
    designFont.setPixelSize(12);
    setFont(designFont);
    // The two names shown for reference are disabled, as in the form, but stay
    // readable: the style's disabled grey is too faint on the button face.
    for (QWidget *field : {static_cast<QWidget *>(ui->chNom), static_cast<QWidget *>(ui->chNomPropose)}) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::Disabled, QPalette::Text,
                         palette.color(QPalette::Active, QPalette::PlaceholderText).darker(130));
        field->setPalette(palette);
    }
    // Always opens at the same place on the screen, at the size of its form:
    // it is never resized at start-up.
    move(249, 197);
    connect(ui->btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmModif::~TfrmModif() = default;

void TfrmModif::setNames(const QString &fileName, const QString &finalName)
{
    ui->chNom->setText(fileName);
    ui->chNomPropose->setText(finalName);
    ui->chNomFutur->setText(finalName);
    // The field opens with the whole name selected: typing replaces it.
    ui->chNomFutur->selectAll();
    ui->chNomFutur->setFocus();
}

QString TfrmModif::typedName() const
{
    return ui->chNomFutur->text();
}
