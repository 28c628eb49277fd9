#pragma once

#include <QByteArray>
#include <QList>

#include <string>

// Small karaoke files for tests: a MIDI header, then one track of text events.
namespace KarFixture {

// A text event (FF 01) whose one-byte length is the text's size.
QByteArray TextEvent(const QByteArray &text);

// "MThd" header, then a track holding "@KMIDI KARAOKE FILE" and the given
// texts as text events, padded with filler to at least minSize bytes.
QByteArray KarFile(const QList<QByteArray> &texts, int minSize = 0);

// A file with a title tag, and a performer tag when it is not empty.
QByteArray Song(const QByteArray &title, const QByteArray &performer, int minSize = 0);

// Writes bytes to dir/rawName (raw bytes, any name); true on success.
bool WriteFile(const std::string &dir, const std::string &rawName, const QByteArray &bytes);
// The bytes of dir/rawName, or a null array when it cannot be read.
QByteArray ReadFile(const std::string &dir, const std::string &rawName);

} // namespace KarFixture
