// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmModif;
}

// "Modif nom final": the main window fills it, shows it modally and reads back
// what was typed when it closes with OK.
class TfrmModif : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmModif(QWidget *parent = nullptr);
    ~TfrmModif() override;

    // chNom shows the file's name; chNomPropose and chNomFutur its final name.
    void setNames(const QString &fileName, const QString &finalName);
    // chNomFutur exactly as typed: neither trimmed nor filtered.
    QString typedName() const;

private:
    std::unique_ptr<Ui::TfrmModif> ui;
};
