// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "aide/tfrmaide.h"

#include "ui_tfrmaide.h"

#include <QScreen>
#include <QStyle>

TfrmAide::TfrmAide(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TfrmAide>())
{
    ui->setupUi(this);
    // The form's text was drawn in a 13-px-high "MS Sans Serif" (the form's
    // sizes are laid out for it): an 11-px em gives the Linux sans fonts a
    // line about 13 px high. The group boxes' captions are bold,
    // their labels plain.
    QFont designFont = font();
    designFont.setPixelSize(11);
    setFont(designFont);
    QFont caption = designFont;
    caption.setBold(true);
    // Set explicitly, or the labels would inherit the captions' weight.
    QFont plain = designFont;
    plain.setBold(false);
    for (QWidget *box : {ui->GroupBox1, ui->GroupBox2, ui->GroupBox3})
        box->setFont(caption);
    for (QWidget *label : {ui->Label1, ui->Label2, ui->Label3})
        label->setFont(plain);

    // Fixed border, centred on the screen, at the form's size: with its title
    // bar the window comes out about 636 px high, the height it always had.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    setWindowIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    if (const QScreen *screen = this->screen())
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()).topLeft());

    connect(ui->Button1, &QPushButton::clicked, this, &QDialog::accept);
    // "Je n'ai rien compris" does nothing: the help stays open.
}

TfrmAide::~TfrmAide() = default;
