// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmAide;
}

// "Explications": the three pattern modes of "Remplace", with examples.
class TfrmAide : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAide(QWidget *parent = nullptr);
    ~TfrmAide() override;

private:
    std::unique_ptr<Ui::TfrmAide> ui;
};
