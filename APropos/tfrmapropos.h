// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmAPropos;
}

// "A propos de Tunabel", with the maintainers' contact link.
class TfrmAPropos : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAPropos(QWidget *parent = nullptr);
    ~TfrmAPropos() override;

    // The link a click on the credit line opens.
    static QString contactLink();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Label7Click();
    // Hands the link to the desktop; what it does with it is not looked at.
    static void OpenContactLink(const QString &link);

    std::unique_ptr<Ui::TfrmAPropos> ui;
};
