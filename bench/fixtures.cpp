// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/fixtures.h"

#include "core/cleanuprules.h"
#include "tests/common/karfixture.h"

#include <QString>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <span>
#include <stdexcept>
#include <unordered_set>

namespace {

// clang-format off
constexpr std::array Performers = {
    "Céline Dion", "Édith Piaf", "Jacques Brel", "Johnny Hallyday", "Françoise Hardy", "Serge Gainsbourg",
    "Queen", "ABBA", "The Beatles", "Mylène Farmer", "Zazie", "Indochine", "Téléphone", "Noir Désir",
    "Stromae", "Joe Dassin", "Dalida", "Michel Sardou", "Patrick Bruel", "Renaud", "Angèle", "Christophe Maé",
    "Garou", "Lara Fabian", "Vanessa Paradis", "Claude François", "Nino Ferrer", "Alain Souchon", "Björk",
    "Gérald De Palmas", "Hélène Ségara", "Kylie Minogue", "Elton John", "Daniel Balavoine", "Louise Attaque",
    "Les Rita Mitsouko", "Benabar", "Calogero", "Jean-Jacques Goldman", "Marc Lavoine", "Sheila", "Boney M.",
};
// clang-format on

// clang-format off
constexpr std::array TitleWords = {
    "la", "vie", "en", "rose", "amour", "été", "ça", "plaît", "coeur", "noël", "soleil", "où", "déjà",
    "bohemian", "rhapsody", "dancing", "queen", "ne", "me", "quitte", "pas", "je", "t'aime", "encore",
    "toujours", "nuit", "étoile", "mer", "ciel", "fille", "garçon", "chanson", "père", "mère", "âme",
    "love", "me", "tender", "yesterday", "désenchantée", "à", "la", "folie", "l'été", "indien", "éternel",
    "cœur", "fête", "forêt", "rêve", "über", "señor", "niño", "paradis", "été", "douce", "france",
};
// clang-format on

std::string Capitalized(std::string word)
{
    // Looks at one byte, so only an ASCII first letter changes: "rose" becomes "Rose", while "été"
    // starts with a UTF-8 lead byte and stays as it is.
    if (!word.empty() && word[0] >= 'a' && word[0] <= 'z')
        word[0] = char(word[0] - 'a' + 'A');
    return word;
}

std::string Upper(const std::string &text)
{
    // The detour through QString changes accented letters too ("Zoé" gives "ZOÉ"), which a loop
    // over UTF-8 bytes would not.
    return QString::fromUtf8(text).toUpper().toStdString();
}

std::string Lower(const std::string &text)
{
    return QString::fromUtf8(text).toLower().toStdString();
}

std::string ToWindows1252(const std::string &utf8)
{
    // Every letter used above is in Latin-1 but "œ", which 1252 puts at 0x9C.
    const QString text = QString::fromUtf8(utf8);
    std::string bytes;
    // One byte per UTF-16 unit: "é" (U+00E9) becomes 0xE9, and a unit from U+0100 up other than
    // "œ" becomes "?".
    for (QChar c : text)
        bytes.push_back(c.unicode() == 0x153 ? char(0x9C) : char(c.unicode() < 256 ? c.unicode() : '?'));
    return bytes;
}

// The folders are made afresh: a name already there is a fault.
void WriteFile(const std::string &folder, const std::string &name, const QByteArray &bytes)
{
    if (!KarFixture::WriteFile(folder, name, bytes))
        throw std::runtime_error("cannot write " + folder + name);
}

} // namespace

std::string BenchDir()
{
    const char *dir = std::getenv("TUNABEL_BENCH_DIR");
    // A variable set to nothing counts as unset; otherwise the collections would be made directly
    // under "/".
    return dir && *dir ? std::string(dir) : std::string("/tmp/tunabel-bench");
}

std::vector<SongName> MakeSongNames(int count, bool uniqueTags)
{
    // The seed depends on count alone, so the same arguments give the same list in every run.
    // Lists for different counts are separate draws, not prefixes of one another. Adding, removing
    // or reordering a pick call changes the names that follow it.
    std::mt19937 random(20261215u + unsigned(count));
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    std::vector<SongName> songs;
    songs.reserve(std::size_t(count));
    std::unordered_set<std::string> names, tags;
    // Counts songs kept, not draws, since a rejected draw adds nothing. With uniqueTags, count
    // must not exceed the distinct performer and title pairs the word lists can form, or the loop
    // never ends.
    while (int(songs.size()) < count) {
        std::string performer = Performers[std::size_t(pick(int(Performers.size())))];
        std::string title;
        for (int words = 1 + pick(4), i = 0; i < words; ++i)
            title += (i ? " " : "") + Capitalized(TitleWords[std::size_t(pick(int(TitleWords.size())))]);
        // The line feed occurs in no performer or title, so two different pairs cannot join into
        // the same key.
        if (uniqueTags && !tags.insert(performer + '\n' + title).second)
            continue;

        std::string stem;
        // Cases 0 to 4 take a tenth of the draws each; 5 to 9 fall to the default, so about half
        // the names read "performer - title".
        switch (pick(10)) {
        case 0: stem = Lower(performer) + "_" + Lower(title); break;
        case 1: stem = title + " (" + performer + ")"; break;
        case 2: stem = Upper(title) + " - " + Upper(performer); break;
        case 3: stem = std::to_string(pick(10000)) + " " + title; break;
        case 4: stem = "  " + title + " "; break;
        default: stem = performer + " - " + title; break;
        }
        std::string name = stem + (pick(4) == 0 ? ".KAR" : ".kar");
        // A second "Zazie - Mer.kar" becomes "Zazie - Mer (2).kar", a third "(3)". Names are
        // compared with case, so ".kar" and ".KAR" twins both stay, but a numbered copy gets
        // ".kar" whatever was drawn.
        for (int copy = 2; !names.insert(name).second; ++copy)
            name = stem + " (" + std::to_string(copy) + ").kar";
        songs.push_back({name, ToWindows1252(title), ToWindows1252(performer)});
    }
    return songs;
}

QByteArray KaraokeFileBytes(const SongName &song, unsigned seed, SongSize songSize)
{
    using KarFixture::TextEvent;
    // Two tracks, the first declaring a length of 0: the tags are looked for
    // in the head's bytes, not by walking the tracks.
    QByteArray bytes = KarFixture::MidiHead(2, 0);
    bytes += TextEvent("@KMIDI KARAOKE FILE");
    bytes += TextEvent("@V0100");
    // The title's "@T" comes before the performer's; only their order tells the two apart.
    bytes += TextEvent("@T" + QByteArray::fromStdString(song.title));
    // One song in fifty has no performer tag.
    if (seed % 50 != 7)
        bytes += TextEvent("@T" + QByteArray::fromStdString(song.performer));
    std::mt19937 random(seed);
    // Full gives a target of 29696 to 31743 bytes, Small 3072 to 5119. The loop adds four bytes at
    // a time, so a file can pass its target by up to three.
    const qsizetype size = qsizetype((songSize == SongSize::Full ? 29 : 3) * 1024 + random() % 2048);
    while (bytes.size() < size) {
        // One note-on event per turn: a delta time below 0x60, which fits in a single byte, then
        // the status, a note from 40 to 79 and a fixed velocity.
        bytes += char(random() % 0x60);
        bytes += char(0x90);
        bytes += char(40 + random() % 40);
        bytes += char(0x40);
    }
    return bytes;
}

void WriteSongs(const std::string &folder, const std::vector<SongName> &songs, bool small)
{
    // Seeds follow the list's order from 0, so songs 7, 57, 107 and so on lack the performer tag,
    // as they do in Collection.
    unsigned seed = 0;
    for (const SongName &song : songs) {
        QByteArray bytes = KaraokeFileBytes(song, seed++);
        // The cut keeps the front of the file, where the header and tag texts come first, and
        // drops padding notes.
        if (small)
            bytes.resize(512);
        WriteFile(folder, song.FileName, bytes);
    }
}

namespace {

// The folder, written by write the first time only.
template<typename Write>
std::string MadeOnce(const std::string &folder, Write &&write)
{
    // Hidden and without ".kar": the scan never lists the marker.
    const std::string done = folder + ".complete";
    // A finished folder is reused without looking inside, so a change to the generators shows only
    // once the old folder is deleted.
    if (::access(done.c_str(), F_OK) == 0)
        return folder;
    // Without the marker, an earlier run may have stopped halfway; its leftovers must go, because
    // WriteFile throws on a name already there.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    write();
    // Written last: if write throws, the marker stays absent and the next call starts over.
    WriteFile(folder, ".complete", {});
    return folder;
}

} // namespace

std::string Collection(int count, SongSize size)
{
    const std::string folder =
        BenchDir() + (size == SongSize::Full ? "/collection-" : "/small-collection-") + std::to_string(count) + "/";
    return MadeOnce(folder, [&] {
        unsigned seed = 0;
        for (const SongName &song : MakeSongNames(count))
            WriteFile(folder, song.FileName, KaraokeFileBytes(song, seed++, size));
    });
}

std::string MessyCollection(int count)
{
    const std::string folder = BenchDir() + "/messy-collection-" + std::to_string(count) + "/";
    return MadeOnce(folder, [&] {
        const std::span<const CleanupRule> rules = CleanupRules();
        for (int i = 0; i < count; ++i) {
            const RuleExample &example = rules[std::size_t(i) % rules.size()].example;
            QString name = QString::fromUtf16(example.FileName.data(), qsizetype(example.FileName.size()));
            // Puts the number before the last four characters, which assumes an extension such as
            // ".kar": "abc.kar" with i = 12 becomes "abc[12].kar". Without it, names would clash
            // as soon as the rules come round again.
            name.insert(name.size() - 4, QStringLiteral("[%1]").arg(i));
            WriteFile(folder, name.toStdString(),
                      KarFixture::MessyKar(QString::fromUtf16(example.texts.data(), qsizetype(example.texts.size()))));
        }
    });
}
