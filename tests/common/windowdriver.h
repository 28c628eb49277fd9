// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tests/common/karfixture.h"
#include "tests/common/programwindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QObject>
#include <QSettings>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

// What the window tests share: the program driven through its controls,
// modal windows and pop-up menus answered from inside their loops, and the
// folders each test works in.

// The four windows, created as the entry creates them, and ways into them.
struct Program : ProgramWindows
{
    template<typename T>
    T *control(const char *name) const
    {
        T *found = frmMain.findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("control %s not found", name);
        return found;
    }
    QTableView *list() const { return control<QTableView>("lvListe"); }
    QStringList column(int column) const
    {
        QStringList texts;
        for (const FileRow &row : rows())
            texts << (column == 0 ? row.FileName : row.FinalName);
        return texts;
    }
    const std::vector<FileRow> &rows() const { return frmMain.catalogue().rows(); }
    QStringList destinations() const
    {
        QStringList texts;
        for (int row = 0; row < list()->model()->rowCount(); ++row)
            texts << list()->model()->index(row, CatalogueModel::sectionOf(Column::Destination)).data().toString();
        return texts;
    }
    QStringList fileNames() const { return column(0); }
    QStringList finalNames() const { return column(1); }

    void click(const char *name) { QTest::mouseClick(control<QAbstractButton>(name), Qt::LeftButton); }
    // Chooses the folder with "Choix du répertoire", as a person does, the
    // chooser answering folder.
    void open(const std::string &folder)
    {
        chooser->path = folder;
        click("btChoix");
    }
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTableView *view = list();
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, rect.center());
    }
    // A press, a release, then the double click, as a person's double click
    // reaches the list.
    void doubleClickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTableView *view = list();
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, rect.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, modifiers, rect.center());
    }
    void clickHeader(int section)
    {
        QHeaderView *header = list()->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    void type(const char *name, const QString &text)
    {
        QLineEdit *edit = control<QLineEdit>(name);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    void chooseMode(const QString &text)
    {
        QComboBox *box = control<QComboBox>("cbChoix");
        box->lineEdit()->clear();
        QTest::keyClicks(box->lineEdit(), text);
        // The completer may propose the rest of an item; the test wants the
        // text exactly as typed.
        box->lineEdit()->setText(text);
    }
};

// Runs act on the next window that found() finds visible, from inside its
// event loop, once it is active: keys sent before would reach the window
// below, where Enter edits a row.
template<typename Window>
void OnNext(std::function<Window *()> found, std::function<void(Window *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, found, act] {
        Window *window = found();
        if (!window || !window->isVisible() || !window->isActiveWindow())
            return;
        timer->stop();
        timer->deleteLater();
        act(window);
    });
    timer->start();
}

// The next modal window.
void OnModal(std::function<void(QWidget *)> act);

// The next pop-up menu.
void OnPopup(std::function<void(QMenu *)> act);

// The window's caption, before " — " and its folder.
inline const QString Caption = QStringLiteral("Programme pour renommer les fichiers kar");

// Where the window keeps the last folder worked on.
QSettings ProgramSettings();

// Answers every message box that shows while it lives, keeping its text.
class MessageCatcher
{
public:
    QStringList texts;

    MessageCatcher();

private:
    QTimer m_timer;
};

// A file or folder dropped from a file manager: its URL carries the name's
// bytes percent-encoded, whatever they are.
void Drop(QWidget *window, const std::string &path, bool *accepted);

// The base of every window test: a new folder for each test function, and a
// home folder and settings of the tests' own.
class WindowTestCase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

protected:
    // alpha, bravo, "Charlie Song", "delta-x": final names in the reverse
    // order of the file names.
    void writeSongs(const std::string &dir);
    // A collection with a clash of each kind; see its body.
    void writeClashes(const std::string &dir);
    // Files as collections hold them, for "Nettoyer": see its body.
    void writeMessySongs(const std::string &dir);

    std::unique_ptr<KarFixture::TempDir> m_dir;
    // The home folder and the settings of the tests, never the user's.
    KarFixture::TempDir m_home;
    KarFixture::TempDir m_settings;
};
