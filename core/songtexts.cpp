// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/songtexts.h"

#include "core/fullio.h"
#include "core/titletags.h"
#include "core/uniquefd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// A file with more is not a song file worth reading further.
constexpr int MostTracks = 64;
// Title tags count towards this cap but are not held to it; only add() checks.
constexpr int MostTexts = 48;
// Tested before a syllable is appended, so the last one may pass it: 78 bytes held and 5 more make
// 83.
constexpr qsizetype LyricsBytes = 80;

quint32 BigEndian(const unsigned char *bytes, int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// The events of one track, read as far as its bytes go.
class TrackReader
{
public:
    // texts and lyricsTaken are shared by the readers of all the file's tracks; the note and
    // lyrics flags start afresh for each track.
    TrackReader(const unsigned char *begin, const unsigned char *end, SongTexts &texts, bool &lyricsTaken)
        : m_p(begin)
        , m_end(end)
        , m_texts(texts)
        , m_lyricsTaken(lyricsTaken)
    { }

    // Stops quietly at the first event that is cut short or has no status to go by, keeping the
    // texts gathered so far.
    void read()
    {
        quint32 tick = 0;
        unsigned char running = 0;
        while (m_p < m_end) {
            quint32 delta;
            if (!number(delta))
                return;
            tick += delta;
            if (m_p >= m_end)
                return;
            // A byte below 0x80 is no status but the first data byte of an event that repeats the
            // last channel status, so m_p stays on it.
            unsigned char status = *m_p;
            if (status >= 0x80)
                ++m_p;
            else if (running)
                status = running;
            else
                return;
            if (status == 0xFF) {
                if (m_p >= m_end)
                    return;
                const unsigned char type = *m_p++;
                quint32 length;
                if (!number(length) || length > quint32(m_end - m_p))
                    return;
                if (type == 0x2F)
                    return;
                meta(type, tick, m_p, length);
                m_p += length;
            } else if (status == 0xF0 || status == 0xF7) {
                quint32 length;
                if (!number(length) || length > quint32(m_end - m_p))
                    return;
                m_p += length;
            } else {
                running = status;
                // 0xC5 gives kind 0xC0: program change and channel pressure carry one data byte,
                // the others are taken to carry two.
                const int kind = status & 0xF0;
                const int data = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
                if (m_end - m_p < data)
                    return;
                // A note-on with velocity 0 is a note-off, so it does not count as the track's
                // first note.
                if (kind == 0x90 && m_p[1] != 0)
                    m_notes = true;
                m_p += data;
            }
        }
    }

private:
    // Seven bits a byte, the high bit meaning that more follow: 83 60 gives 3 * 128 + 96 = 480.
    // False when the bytes run out or a fourth byte still asks for more.
    bool number(quint32 &value)
    {
        value = 0;
        for (int i = 0; i < 4 && m_p < m_end; ++i) {
            const unsigned char b = *m_p++;
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return true;
        }
        return false;
    }

    void meta(unsigned char type, quint32 tick, const unsigned char *data, quint32 length)
    {
        const bool text = type == 0x01 || type == 0x05;
        if (!text && type != 0x02 && type != 0x03 && type != 0x06)
            return;
        if (length >= 2 && data[0] == '@') {
            // The "@T" texts come from the head as the proposal reads them;
            // the language ("@L") and version ("@V") say nothing of the song.
            if (data[1] == 'K' || data[1] == 'I')
                add(TextSource::KarInfo, data + 2, length - 2);
            return;
        }
        // Only texts at tick 0 and before the track's first note describe the song; later 0x01 and
        // 0x05 texts are taken for lyrics, the other types dropped.
        if (tick == 0 && !m_notes) {
            const TextSource source = type == 0x03 ? TextSource::TrackName
                : type == 0x02                     ? TextSource::Copyright
                : type == 0x06                     ? TextSource::Marker
                                                   : TextSource::Text;
            add(source, data, length);
            return;
        }
        // The first track to give a syllable keeps the lyrics to itself: the others find
        // m_lyricsTaken set and their own m_lyrics false.
        if (text && (!m_lyricsTaken || m_lyrics) && m_texts.lyrics.size() < LyricsBytes) {
            m_lyricsTaken = m_lyrics = true;
            // "/" and "\" start a line or a paragraph of the lyrics.
            QByteArray syllable = DecodeKeptText(data, length);
            syllable.replace('/', ' ').replace('\\', ' ').replace('\r', ' ');
            m_texts.lyrics.append(syllable);
        }
    }

    void add(TextSource source, const unsigned char *data, quint32 length)
    {
        if (int(m_texts.texts.size()) < MostTexts)
            m_texts.texts.push_back({source, DecodeKeptText(data, length)});
    }

    const unsigned char *m_p;
    const unsigned char *m_end;
    SongTexts &m_texts;
    bool &m_lyricsTaken;
    bool m_notes = false;
    bool m_lyrics = false;
};

} // namespace

SongTexts ScanSongTexts(const unsigned char *bytes, std::size_t size)
{
    SongTexts texts;
    texts.read = true;
    for (QByteArray &tag : ScanAllTitleTexts(bytes, std::min(size, HeadBufferSize)))
        texts.texts.push_back({TextSource::TitleTag, std::move(tag)});
    if (size < 14 || std::memcmp(bytes, "MThd", 4) != 0)
        return texts;
    // A header of the usual 6 bytes puts the first track at 14.
    std::size_t at = 8 + std::size_t(BigEndian(bytes + 4, 4));
    bool lyricsTaken = false;
    for (int track = 0; track < MostTracks && at + 8 <= size; ++track) {
        const std::size_t length = BigEndian(bytes + at + 4, 4);
        const std::size_t begin = at + 8;
        // A track said to run past the buffer is read as far as the bytes go, then ends the loop:
        // begin 900, length 500 and size 1000 give end 1000.
        const std::size_t end = begin + std::min(length, size - begin);
        if (std::memcmp(bytes + at, "MTrk", 4) == 0)
            TrackReader(bytes + begin, bytes + end, texts, lyricsTaken).read();
        at = end;
        if (end - begin < length)
            break;
    }
    return texts;
}

// A file that cannot be opened or read, or is empty, gives a default SongTexts; one longer than
// the buffer is cut, and ScanSongTexts reads its last track up to the cut.
SongTexts ReadSongTexts(int dirFd, const char *name)
{
    const UniqueFd fd(::openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (!fd)
        return {};
    // One buffer per thread: the clean-up of a hundred thousand rows reads
    // them one after the other.
    thread_local std::unique_ptr<unsigned char[]> buffer(new unsigned char[SongTextsReadSize]);
    const ssize_t got = ReadOnce(fd.get(), buffer.get(), SongTextsReadSize);
    return got > 0 ? ScanSongTexts(buffer.get(), std::size_t(got)) : SongTexts{};
}
