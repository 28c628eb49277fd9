// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/errortext.h"

#include <QTest>

#include <cerrno>

// Checks the French sentence that ErrorText gives for an errno value, one table row per code.
// Codes with a sentence of their own are compared word for word, so rewording one in the core
// means changing it here too. The last two rows cover the generic form used for the other codes.
class TestErrorText : public QObject
{
    Q_OBJECT

private slots:
    void french_data();
    void french();
};

// clang-format off
void TestErrorText::french_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ELOOP") << int(ELOOP) << "trop de niveaux de liens symboliques";
    QTest::newRow("ENAMETOOLONG") << int(ENAMETOOLONG) << "nom de fichier trop long";
    QTest::newRow("EIO") << int(EIO) << "erreur d'entrée-sortie sur le disque";
    QTest::newRow("ENOSPC") << int(ENOSPC) << "plus de place sur le disque";
    QTest::newRow("EROFS") << int(EROFS) << "système de fichiers en lecture seule";
    QTest::newRow("EACCES") << int(EACCES) << "accès refusé";
    QTest::newRow("EXDEV") << int(EXDEV) << "le répertoire de destination est sur un autre système de fichiers";
    QTest::newRow("ENOTDIR") << int(ENOTDIR) << "ce n'est pas un répertoire";
    QTest::newRow("EEXIST") << int(EEXIST) << "le nom est déjà pris dans le dossier de destination";
    // Without a sentence of its own, a code shows its number and symbolic name. The 12 is the
    // value of ENOMEM on Linux.
    QTest::newRow("generic/ENOMEM") << int(ENOMEM) << "erreur du système n° 12 (ENOMEM)";
    // A number that matches no errno constant gets "?" in place of the name.
    QTest::newRow("generic/unknown code") << 4242 << "erreur du système n° 4242 (?)";
}
// clang-format on

void TestErrorText::french()
{
    QFETCH(int, error);
    QFETCH(QString, expected);
    QCOMPARE(ErrorText(error), expected);
}

QTEST_GUILESS_MAIN(TestErrorText)
#include "tst_errortext.moc"
