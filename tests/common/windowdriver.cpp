// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/common/windowdriver.h"

#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>

#include <sys/stat.h>

using namespace KarFixture;

void OnModal(std::function<void(QWidget *)> act)
{
    OnNext<QWidget>([] { return QApplication::activeModalWidget(); }, std::move(act));
}

void OnPopup(std::function<void(QMenu *)> act)
{
    OnNext<QMenu>([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }, std::move(act));
}

QSettings ProgramSettings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("Tunabel"), QStringLiteral("Tunabel"));
}

MessageCatcher::MessageCatcher()
{
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        texts << box->text();
        box->button(QMessageBox::Ok)->click();
    });
    m_timer.start();
}

void Drop(QWidget *window, const std::string &path, bool *accepted)
{
    QMimeData data;
    data.setUrls({QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"))});
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    *accepted = enter.isAccepted();
    if (!*accepted)
        return;
    QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
}

void WindowTestCase::initTestCase()
{
    QVERIFY(m_home.isValid() && m_settings.isValid());
    qputenv("HOME", QByteArray::fromStdString(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(m_settings.path()));
}

void WindowTestCase::init()
{
    m_dir = std::make_unique<TempDir>();
    QVERIFY(m_dir->isValid());
    ProgramSettings().clear();
}

void WindowTestCase::cleanup()
{
    QTRY_VERIFY(!QApplication::activeModalWidget());
    m_dir.reset();
}

void WindowTestCase::writeSongs(const std::string &dir)
{
    QVERIFY(WriteFile(dir, "alpha.kar", Song("A", "Zoe")));
    QVERIFY(WriteFile(dir, "bravo.kar", Song("B", "Yves")));
    QVERIFY(WriteFile(dir, "Charlie Song.kar", Song("C", "Xavier")));
    QVERIFY(WriteFile(dir, "delta-x.kar", Song("D", "Walter")));
}

void WindowTestCase::writeMessySongs(const std::string &dir)
{
    // A credit before the song, the title in capitals, lyrics after them.
    QByteArray words = TextEvent("@KMIDI KARAOKE FILE") + TextEvent("@TKaraoked by J. Doe")
        + TextEvent("@TMIDNIGHT TRAIN") + TextEvent("@TThe Lanterns");
    for (const char *syllable : {"\\Nev", "er ", "on ", "time"})
        words.append(MetaEvent(0x01, syllable, 40));
    QVERIFY(WriteFile(dir, "01.kar", MidiFile({words})));
    // A title and no performer.
    QVERIFY(WriteFile(dir, "02.kar", KarFile({"@TPaper Boats"})));
    // The file's name and its tags name two songs: the name stays.
    QVERIFY(WriteFile(dir, "Ana Ruiz - Other.kar", Song("Midnight Train", "The Lanterns")));
}

void WindowTestCase::writeClashes(const std::string &dir)
{
    const QByteArray hello = Song("Hello", "Adele", 400);
    // "Adele - Hello" four times: the first reaches final, a true copy is a
    // duplicate, the same size with other bytes (a credit line) and another
    // size are other songs.
    QVERIFY(WriteFile(dir, "01 hello.kar", hello));
    QVERIFY(WriteFile(dir, "02 hello copie.kar", hello));
    QVERIFY(WriteFile(dir, "03 HELLO.KAR", KarFile({"@THello", "@TAdele", "Karaoked by Max"}, 400)));
    QVERIFY(WriteFile(dir, "04 hello long.kar", Song("Hello", "Adele", 900)));
    // A song already in final from an earlier run, and its copy here.
    const QByteArray queen = Song("Bohemian Rhapsody", "Queen", 300);
    QVERIFY(::mkdir((dir + "/final").c_str(), 0755) == 0);
    QVERIFY(WriteFile(dir + "/final", "Queen - Bohemian Rhapsody.kar", queen));
    QVERIFY(WriteFile(dir, "05 queen.kar", queen));
    // Names of their own, one with a Latin-1 byte.
    QVERIFY(WriteFile(dir, "06 caf\xE9.kar", Song("Caf\x82 noir", "Edith")));
    QVERIFY(WriteFile(dir, "07 sos.kar", Song("SOS", "ABBA")));
}
