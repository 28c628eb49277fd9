// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>

#include <string>

// Small karaoke files for tests: a MIDI header, then one track of text events.
namespace KarFixture {

// A text event (FF 01) whose one-byte length is the text's size.
QByteArray TextEvent(const QByteArray &text);

// The "MThd" header of a MIDI file of `tracks` tracks (format 1, 96 ticks
// to the quarter note), then the "MTrk" that opens the first track, with the
// length it declares.
QByteArray MidiHead(int tracks, quint32 firstTrackLength);

// A meta event of the given type (0x01 text, 0x03 track name, 0x05 lyric…)
// after delta ticks (below 128).
QByteArray MetaEvent(quint8 type, const QByteArray &text, quint8 delta = 0);

// A MIDI file of format 1 with these tracks, each one's events closed by an
// end of track.
QByteArray MidiFile(const QList<QByteArray> &tracks);

// "MThd" header, then a track holding "@KMIDI KARAOKE FILE" and the given
// texts as text events, padded with filler to at least minSize bytes.
QByteArray KarFile(const QList<QByteArray> &texts, int minSize = 0);

// A file with a title tag, and a performer tag when it is not empty.
QByteArray Song(const QByteArray &title, const QByteArray &performer, int minSize = 0);

// Writes bytes to a new file dir/rawName (raw bytes, any name); true on
// success, false when the name is taken.
bool WriteFile(const std::string &dir, const std::string &rawName, const QByteArray &bytes);
// The same in the folder dirFd (or relative to the current folder: AT_FDCWD).
bool WriteFileAt(int dirFd, const std::string &name, const QByteArray &bytes);
// The bytes of dir/rawName, or a null array when it cannot be read.
QByteArray ReadFile(const std::string &dir, const std::string &rawName);

// A temporary folder removed with everything in it, whatever its names'
// bytes (QTemporaryDir cannot remove a name that is not UTF-8).
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    bool isValid() const { return !m_path.empty(); }
    // The folder's path, without a trailing "/".
    const std::string &path() const { return m_path; }
    // The path with a trailing "/", as the scan and the moves take it.
    std::string workDir() const { return m_path + "/"; }

private:
    std::string m_path;
};

// Removes a folder and everything in it, symbolic links not followed.
void RemoveTree(const std::string &path);

} // namespace KarFixture
