// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/cleanup.h"

#include "core/cleanuprules.h"
#include "core/folders.h"
#include "core/progress.h"
#include "core/reading/parallelreading.h"
#include "core/text.h"
#include "core/uniquefd.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <iterator>
#include <numeric>

namespace {

// Below this many files one thread is as fast as it gets.
constexpr std::size_t ParallelCleanup = 64;

// The words of the table's lists, made once.
struct Lists
{
    std::vector<QString> placeholders;
    std::vector<QString> instruments;
    std::vector<QString> smallWords;
    std::vector<QString> capitals;
    // What each character of the Portable rules becomes.
    std::vector<std::pair<QChar, QString>> portable;

    Lists()
    {
        for (const CleanupRule &rule : CleanupRules()) {
            std::vector<QString> *list = rule.kind == RuleKind::Placeholder ? &placeholders
                : rule.kind == RuleKind::Instrument                         ? &instruments
                : rule.kind == RuleKind::SmallWords                         ? &smallWords
                : rule.kind == RuleKind::Capitals                           ? &capitals
                                                                            : nullptr;
            if (rule.kind == RuleKind::Portable)
                portable.emplace_back(QChar(rule.pattern[0]),
                                      QString::fromUtf16(rule.replacement.data(), qsizetype(rule.replacement.size())));
            if (!list)
                continue;
            for (const QString &word : QString::fromUtf16(rule.pattern.data(), qsizetype(rule.pattern.size()))
                                           .split(u' ', Qt::SkipEmptyParts))
                list->push_back(word);
        }
    }
};

const Lists &WordLists()
{
    static const Lists lists;
    return lists;
}

bool Contains(const std::vector<QString> &list, QStringView word)
{
    return std::any_of(list.begin(), list.end(), [&](const QString &item) { return item == word; });
}

QStringView PatternOf(const CleanupRule &rule)
{
    return QStringView(rule.pattern.data(), qsizetype(rule.pattern.size()));
}

bool IsBlank(QChar c)
{
    return c.unicode() <= 32 || c.isSpace();
}

bool IsJunk(QChar c)
{
    return IsBlank(c) || QStringView(u"<>*=~#_|:;,.-").contains(c);
}

// Blanks and junk off both ends; a bracket or quote left open at the start
// goes too.
QString TrimJunk(QStringView text)
{
    while (!text.isEmpty() && IsJunk(text.back()))
        text.chop(1);
    while (!text.isEmpty() && IsJunk(text.front()))
        text = text.mid(1);
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front())
        text = text.mid(1, text.size() - 2);
    if (!text.isEmpty() && (text.front() == u'(' || text.front() == u'[') && !text.contains(u')')
        && !text.contains(u']'))
        text = text.mid(1);
    return text.trimmed().toString();
}

QString CollapseBlanks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (QChar c : text) {
        if (IsBlank(c)) {
            blank = !out.isEmpty();
            continue;
        }
        if (blank)
            out.append(u' ');
        blank = false;
        out.append(c);
    }
    return out;
}

bool AllDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

bool IsYear(QStringView text)
{
    if (text.startsWith(u'(') && text.endsWith(u')'))
        text = text.mid(1, text.size() - 2);
    return text.size() == 4 && AllDigits(text) && (text.startsWith(u"19") || text.startsWith(u"20"));
}

constexpr std::array<std::u16string_view, 12> Months = {u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                                        u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};

// "29/01/2000", "1.2.99", "Dec 2008", "3 March 1999".
bool IsDate(QStringView lower)
{
    if (!std::any_of(lower.begin(), lower.end(), [](QChar c) { return c.isDigit(); }))
        return false;
    const QList<QStringView> numbers = lower.split(u'/');
    const QList<QStringView> dotted = lower.split(u'.');
    const QList<QStringView> dashed = lower.split(u'-');
    for (const QList<QStringView> &parts : {numbers, dotted, dashed}) {
        if (parts.size() == 3 && std::all_of(parts.begin(), parts.end(), [](QStringView part) {
                return AllDigits(part.trimmed()) && part.trimmed().size() <= 4;
            }))
            return true;
    }
    const QList<QStringView> words = lower.split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2 || words.size() > 3 || !IsYear(words.back()))
        return false;
    const QStringView month = words[words.size() - 2];
    return std::any_of(Months.begin(), Months.end(),
                       [&](std::u16string_view m) { return month.startsWith(QStringView(m.data(), 3)); })
        && (words.size() == 2 || AllDigits(words.front()));
}

bool IsAddress(QStringView lower)
{
    if (!lower.contains(u'.'))
        return false;
    if (lower.contains(u"http:") || lower.contains(u"https:") || lower.contains(u"www."))
        return true;
    // An e-mail address: a word holding "@" then a dot.
    for (QStringView word : lower.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype at = word.indexOf(u'@');
        if (at > 0 && word.indexOf(u'.', at) > at + 1)
            return true;
        for (QStringView end : {u".com", u".net", u".org", u".info"})
            if (word.endsWith(end) && word.size() > end.size() + 1)
                return true;
    }
    return false;
}

// Every word a placeholder or an instrument, numbers aside.
// Every word a placeholder or an instrument. Numbers go with instruments
// ("Piano 2", "Track 1"); beside a placeholder they make a title ("Song 2"),
// except in a file's name, where "song 12" is a list's numbering.
bool IsPlaceholder(QStringView lower, bool numbersAnywhere = false)
{
    bool word = false;
    bool number = false;
    bool instrument = false;
    for (QStringView part : lower.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype size = part.size();
        while (!part.isEmpty() && (part.back().isDigit() || part.back() == u'#' || part.back() == u'.'))
            part.chop(1);
        number = number || part.size() < size;
        if (part.isEmpty())
            continue;
        const bool isInstrument = Contains(WordLists().instruments, part);
        if (!isInstrument && !Contains(WordLists().placeholders, part))
            return false;
        instrument = instrument || isInstrument;
        word = true;
    }
    return word && (!number || instrument || numbersAnywhere);
}

bool HasLetter(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// A catalogue code, a year or a number in brackets at the end of a text.
QString DropTrailingCodes(QString text)
{
    for (bool dropped = true; dropped;) {
        dropped = false;
        text = TrimJunk(text);
        // "(1983)", "[1]", "(218425)".
        if (text.endsWith(u')') || text.endsWith(u']')) {
            const qsizetype open = text.lastIndexOf(text.endsWith(u')') ? u'(' : u'[');
            if (open >= 0 && AllDigits(QStringView(text).mid(open + 1, text.size() - open - 2))) {
                text.truncate(open);
                dropped = true;
                continue;
            }
        }
        // " - CP000024": letters then at least four digits, after a dash.
        const qsizetype dash = text.lastIndexOf(u" - ");
        if (dash > 0) {
            const QStringView code = QStringView(text).mid(dash + 3).trimmed();
            qsizetype digits = 0;
            while (digits < code.size() && code[code.size() - 1 - digits].isDigit())
                ++digits;
            const QStringView letters = code.first(code.size() - digits);
            // Four digits alone are a year, maybe the title's ("1999").
            if (digits >= (letters.isEmpty() ? 5 : 4) && letters.size() <= 4
                && std::all_of(letters.begin(), letters.end(), [](QChar c) { return c.isLetter(); })) {
                text.truncate(dash);
                dropped = true;
            }
        }
    }
    return text;
}

// A file's or a path's name as a text: "+" and "_" as blanks, "%27" as its
// character, the extension and copy numbers dropped.
QString NameText(QString name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0 && name.size() - dot <= 5)
        name.truncate(dot);
    if (name.contains(u'%'))
        name = QString::fromUtf8(QByteArray::fromPercentEncoding(name.toUtf8()));
    if (!name.contains(u' '))
        name.replace(u'+', u' ');
    name.replace(u'_', u' ');
    name = DropTrailingCodes(name);
    // "train2", "train 2": a copy number.
    qsizetype digits = 0;
    while (digits < name.size() && name[name.size() - 1 - digits].isDigit())
        ++digits;
    if (digits > 0 && digits <= 2 && digits < name.size()) {
        const QChar before = name[name.size() - 1 - digits];
        if (before.isLetter() || (before == u' ' && digits == 1))
            name.chop(digits);
    }
    return CollapseBlanks(TrimJunk(name));
}

bool IsRoman(QStringView upper)
{
    static const QStringList numerals = QStringLiteral("I II III IV V VI VII VIII IX X XI XII XIII XIV XV XVI XVII "
                                                       "XVIII XIX XX")
                                            .split(u' ');
    return numerals.contains(upper.toString());
}

// What the clean-up compares: letters and digits, without case or accents,
// without a leading "the".
QString Key(const QString &text)
{
    QString key;
    key.reserve(text.size());
    // Most texts are plain ASCII, which has no accents to take apart.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    for (QChar c : ascii ? text : text.normalized(QString::NormalizationForm_KD)) {
        if (c.isLetterOrNumber())
            key.append(c.toCaseFolded());
    }
    if (key.startsWith(u"the") && key.size() > 6)
        key.remove(0, 3);
    return key;
}

bool Same(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString key = Key(a);
    return !key.isEmpty() && key == Key(b);
}

bool SingleCase(const QString &text)
{
    bool upper = false;
    bool lower = false;
    for (QChar c : text) {
        upper = upper || c.isUpper();
        lower = lower || c.isLower();
    }
    return !(upper && lower);
}

// Of two spellings of the same text, the one in mixed case: a file's name
// often keeps the capitals the tags lost.
QString BetterSpelling(const QString &tag, const QString &other)
{
    return Same(tag, other) && SingleCase(tag) && !SingleCase(other) ? other : tag;
}

enum class Kind { Nothing, Song, Title, Performer, Both, Year, Dropped };

struct Piece
{
    std::size_t index = 0;
    bool tag = false;
    Kind kind = Kind::Nothing;
    TextRole dropped = TextRole::Other;
    QString text;
    // Both: the two halves, left first, and whether " - " split them.
    QString left;
    QString right;
    bool dash = false;
    bool fromPath = false;
};

bool FillerMatches(QStringView pattern, const QString &text, const QString &lower)
{
    // A one-word filler ("by ", "title ") is written that way before a name;
    // a title may start with "By" or "Title".
    const bool exact = pattern.endsWith(u' ') && !pattern.trimmed().contains(u' ');
    return exact ? text.startsWith(pattern) : lower.startsWith(pattern);
}

// "Stand by Me" is a title, not "Stand" by "Me".
bool SplitsAtBy(const QString &right)
{
    static const QStringList pronouns = QStringLiteral("me you him her us them it myself yourself").split(u' ');
    return !pronouns.contains(right.toLower()) && HasLetter(right);
}

Piece Classify(const SongText &songText, std::size_t index)
{
    Piece piece;
    piece.index = index;
    piece.tag = songText.source == TextSource::TitleTag;
    QString text = DecodeWindows1252(songText.bytes);
    for (QChar &c : text)
        if (c.unicode() < 32)
            c = u' ';
    text = TrimJunk(text);
    if (text.isEmpty() || (!HasLetter(text) && !IsYear(text))) {
        piece.kind = text.isEmpty() ? Kind::Nothing : Kind::Dropped;
        piece.dropped = IsDate(text.toLower()) ? TextRole::Date : TextRole::Other;
        return piece;
    }
    const QString lower = text.toLower();
    QStringView bare = lower;
    while (!bare.isEmpty() && (bare.front() == u'(' || bare.front() == u'['))
        bare = bare.mid(1);
    auto drop = [&](TextRole role) {
        piece.kind = Kind::Dropped;
        piece.dropped = role;
        return piece;
    };
    if (IsYear(text))
        return piece.kind = Kind::Year, piece.text = text, piece;
    if (IsDate(lower))
        return drop(TextRole::Date);
    // The program's own "@K" line and its like.
    if (songText.source == TextSource::KarInfo && !piece.tag && lower.startsWith(u"midi karaoke"))
        return drop(TextRole::Maker);
    if (songText.source == TextSource::Copyright)
        return drop(TextRole::Credit);
    const bool path = text.contains(u":\\") || text.startsWith(u"\\\\")
        || ((lower.endsWith(u".mid") || lower.endsWith(u".kar")) && !text.contains(u' '));
    if (!path && IsAddress(lower))
        return drop(TextRole::Address);
    for (const CleanupRule &rule : CleanupRules()) {
        const QStringView pattern = PatternOf(rule);
        if (rule.kind == RuleKind::Maker && lower.contains(pattern))
            return drop(TextRole::Maker);
        // The first letter tells most credits apart at once.
        if (rule.kind == RuleKind::Credit && !bare.isEmpty()
            && (pattern.front() == lower.front() || pattern.front() == bare.front())
            && (lower.startsWith(pattern) || bare.startsWith(pattern)))
            return drop(TextRole::Credit);
    }
    // Songwriters are named with initials: "J. Pike / L. Moss".
    if (const qsizetype slash = text.indexOf(u" / "); slash > 0) {
        const bool initials = std::any_of(text.begin() + 1, text.end(), [&](const QChar &c) {
            return c == u'.' && (&c)[-1].isUpper() && ((&c) - 1 == text.begin() || !(&c)[-2].isLetter());
        });
        if (initials)
            return drop(TextRole::Credit);
    }
    if (path) {
        QString name = text;
        name.replace(u'\\', u'/');
        piece.text = NameText(name.mid(name.lastIndexOf(u'/') + 1));
        piece.fromPath = true;
        piece.kind = IsPlaceholder(piece.text.toLower(), true) || piece.text.isEmpty() ? Kind::Dropped : Kind::Song;
        return piece;
    }
    if (IsPlaceholder(lower))
        return drop(TextRole::Placeholder);
    for (const CleanupRule &rule : CleanupRules()) {
        if (rule.kind != RuleKind::TitleFiller && rule.kind != RuleKind::PerformerFiller)
            continue;
        const QStringView pattern = PatternOf(rule);
        if (FillerMatches(pattern, text, lower)) {
            piece.text = DropTrailingCodes(text.mid(pattern.size()));
            if (piece.text.isEmpty() || IsPlaceholder(piece.text.toLower()))
                return drop(TextRole::Placeholder);
            piece.kind = rule.kind == RuleKind::TitleFiller ? Kind::Title : Kind::Performer;
            return piece;
        }
    }
    text = DropTrailingCodes(text);
    // "Night Drive (Originally by Tom Reyes)": a performer's filler in
    // brackets after the title.
    if (const qsizetype open = text.lastIndexOf(u'('); open > 0 && text.endsWith(u')')) {
        const QString inside = text.mid(open + 1, text.size() - open - 2);
        const QString insideLower = inside.toLower();
        for (const CleanupRule &rule : CleanupRules()) {
            const QStringView pattern = PatternOf(rule);
            if (rule.kind == RuleKind::PerformerFiller && pattern.size() > 4 && insideLower.startsWith(pattern)) {
                piece.left = TrimJunk(QStringView(text).first(open));
                piece.right = TrimJunk(QStringView(inside).mid(pattern.size()));
                piece.text = text;
                piece.kind = piece.left.isEmpty() || piece.right.isEmpty() ? Kind::Song : Kind::Both;
                return piece;
            }
        }
    }
    for (const CleanupRule &rule : CleanupRules()) {
        if (rule.kind != RuleKind::Separator)
            continue;
        const QStringView pattern = PatternOf(rule);
        const qsizetype at = pattern == u" by " ? lower.indexOf(pattern) : text.indexOf(pattern);
        if (at <= 0)
            continue;
        piece.left = TrimJunk(QStringView(text).first(at));
        piece.right = DropTrailingCodes(text.mid(at + pattern.size()));
        if (piece.left.isEmpty() || piece.right.isEmpty() || (pattern == u" by " && !SplitsAtBy(piece.right)))
            continue;
        piece.dash = pattern.trimmed() == u"-" || pattern.trimmed() == u"\u2013";
        piece.kind = Kind::Both;
        break;
    }
    piece.text = text;
    if (piece.kind != Kind::Both)
        piece.kind = Kind::Song;
    return piece;
}

// The file's own name: the performer and the title when it holds " - ",
// else the song alone.
struct NameParts
{
    QString performer;
    QString title;
};

NameParts ReadEntryName(const QString &entryName)
{
    QString name = NameText(entryName);
    NameParts parts;
    // "k1056", "track01": a catalogue's numbering, not a song.
    const bool code =
        !name.contains(u' ') && std::any_of(name.begin(), name.end(), [](QChar c) { return c.isDigit(); });
    if (!HasLetter(name) || code || IsPlaceholder(name.toLower(), true))
        return parts;
    // "01 - ", "07. ": the place in an album or a list.
    qsizetype number = 0;
    while (number < name.size() && number < 3 && name[number].isDigit())
        ++number;
    if (number > 0 && name.size() > number + 3 && QStringView(name).mid(number).startsWith(u" - "))
        name.remove(0, number + 3);
    else if (number > 0 && QStringView(name).mid(number).startsWith(u". "))
        name.remove(0, number + 2);
    qsizetype dash = name.indexOf(u" - ");
    qsizetype width = 3;
    // "TOM REYES-NIGHT DRIVE": a dash between two names of several words.
    if (dash < 0 && name.count(u'-') == 1) {
        dash = name.indexOf(u'-');
        width = 1;
        if (!QStringView(name).first(dash).trimmed().contains(u' ')
            || !QStringView(name).mid(dash + 1).trimmed().contains(u' '))
            dash = -1;
    }
    if (dash > 0) {
        parts.performer = TrimJunk(QStringView(name).first(dash));
        parts.title = TrimJunk(QStringView(name).mid(dash + width));
    } else {
        parts.title = name;
    }
    return parts;
}

QString WordInTitleCase(QStringView word, bool edge)
{
    QStringView letters = word;
    while (!letters.isEmpty() && !letters.back().isLetterOrNumber())
        letters.chop(1);
    while (!letters.isEmpty() && !letters.front().isLetterOrNumber())
        letters = letters.mid(1);
    const QString lowerWord = word.toString().toLower();
    if (letters.isEmpty())
        return lowerWord;
    const QString upperLetters = letters.toString().toUpper();
    const QString lowerLetters = letters.toString().toLower();
    if ((IsRoman(upperLetters) && upperLetters != u"I") || Contains(WordLists().capitals, lowerLetters)
        || (letters.contains(u'.') && letters.size() <= 6))
        return word.toString().toUpper();
    if (!edge && (Contains(WordLists().smallWords, lowerWord) || Contains(WordLists().smallWords, lowerLetters)))
        return lowerWord;
    // A capital starts the word and each part after a hyphen or a bracket;
    // after an apostrophe the letters stay small ("Don't").
    QString out = lowerWord;
    bool start = true;
    for (QChar &c : out) {
        if (c.isLetterOrNumber()) {
            if (start)
                c = c.toUpper();
            start = false;
        } else {
            start = c != u'\'' && c != u'\u2019';
        }
    }
    return out;
}

} // namespace

QString TitleCase(const QString &text)
{
    if (!SingleCase(text))
        return text;
    const QList<QStringView> words = QStringView(text).split(u' ', Qt::SkipEmptyParts);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < words.size(); ++i) {
        // The first and last words, and a word that opens a part ("- The",
        // "(The"), are never small.
        const bool edge = i == 0 || i == words.size() - 1 || words[i - 1] == u"-" || words[i].startsWith(u'(');
        if (i > 0)
            out.append(u' ');
        out.append(WordInTitleCase(words[i], edge));
    }
    return out;
}

QString PortableName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        if (c.unicode() < 32) {
            out.append(u' ');
            continue;
        }
        const auto &portable = WordLists().portable;
        const auto rule = std::find_if(portable.begin(), portable.end(), [&](const auto &r) { return r.first == c; });
        if (rule == portable.end())
            out.append(c);
        else
            out.append(rule->second);
    }
    out = CollapseBlanks(out);
    while (!out.isEmpty() && (out.back() == u'.' || IsBlank(out.back())))
        out.chop(1);
    while (!out.isEmpty() && IsBlank(out.front()))
        out.remove(0, 1);
    return out;
}

namespace {

// The clean-up; each text's role and the lyrics only when described.
SongReading Reading(const SongTexts &texts, const QString &entryName, bool describe)
{
    SongReading reading;
    std::vector<Piece> pieces;
    pieces.reserve(texts.texts.size());
    for (std::size_t i = 0; i < texts.texts.size(); ++i)
        pieces.push_back(Classify(texts.texts[i], i));
    const NameParts file = ReadEntryName(entryName);

    // The "@T" texts when they say anything of the song; the others then.
    const bool tagsSpeak = std::any_of(pieces.begin(), pieces.end(), [](const Piece &p) {
        return p.tag
            && (p.kind == Kind::Song || p.kind == Kind::Title || p.kind == Kind::Performer || p.kind == Kind::Both);
    });
    std::vector<Piece *> pool;
    for (Piece &piece : pieces) {
        if (piece.tag == tagsSpeak && piece.kind != Kind::Nothing && piece.kind != Kind::Dropped)
            pool.push_back(&piece);
    }
    if (!tagsSpeak) {
        // Track names and texts are many and loose: taken when they are
        // labelled, or when the file's name names one of them.
        const bool labelled = std::any_of(pool.begin(), pool.end(), [](const Piece *p) {
            return p->kind == Kind::Title || p->kind == Kind::Performer || p->kind == Kind::Both;
        });
        const bool named = std::any_of(pool.begin(), pool.end(), [&](const Piece *p) {
            return Same(p->text, file.title) || Same(p->text, file.performer);
        });
        if (!labelled && !named)
            pool.clear();
    }

    QString title;
    QString performer;
    Piece *titlePiece = nullptr;
    Piece *performerPiece = nullptr;
    std::vector<Piece *> songs;
    for (Piece *piece : pool) {
        if (piece->kind == Kind::Title && !titlePiece)
            titlePiece = piece, title = piece->text;
        else if (piece->kind == Kind::Performer && !performerPiece)
            performerPiece = piece, performer = piece->text;
        else if (piece->kind == Kind::Song || piece->kind == Kind::Both)
            songs.push_back(piece);
    }
    // A year is a title only as the first tag with at most one other song
    // text beside it ("1999" by someone), or when the file's name says so.
    for (Piece *piece : pool) {
        if (piece->kind != Kind::Year)
            continue;
        const bool firstTag = piece->tag && piece == pool.front() && songs.size() <= 1 && !titlePiece;
        if (firstTag || Same(piece->text, file.title))
            songs.insert(songs.begin(), piece), piece->kind = Kind::Song;
    }
    // A text holding both is split when nothing else gives the other half,
    // or when one of its halves is another text; else it is one name
    // ("Sam - The Lanterns" as a performer).
    const std::size_t others = songs.size() + (titlePiece ? 1 : 0) + (performerPiece ? 1 : 0);
    for (Piece *piece : songs) {
        if (piece->kind != Kind::Both)
            continue;
        bool split = others == 1 && !Same(piece->text, file.title);
        for (const Piece *other : pool)
            split = split || (other != piece && (Same(other->text, piece->left) || Same(other->text, piece->right)));
        if (!split) {
            piece->kind = Kind::Song;
            continue;
        }
        // " - " leaves the order to the file's name; the other separators
        // put the title first.
        const bool performerFirst =
            piece->dash && (Same(piece->left, file.performer) || Same(piece->right, file.title));
        if (title.isEmpty() && performer.isEmpty()) {
            title = performerFirst ? piece->right : piece->left;
            performer = performerFirst ? piece->left : piece->right;
            titlePiece = performerPiece = piece;
        }
    }
    for (Piece *piece : songs) {
        if (piece->kind != Kind::Song || piece == titlePiece || piece == performerPiece)
            continue;
        if (Same(piece->text, title) || Same(piece->text, performer))
            continue;
        if (title.isEmpty())
            title = piece->text, titlePiece = piece;
        else if (performer.isEmpty())
            performer = piece->text, performerPiece = piece;
    }

    // The file's own name: "Performer - Title" when it holds a dash.
    bool sure = true;
    if (!file.performer.isEmpty()) {
        const bool straight = Same(title, file.title) || Same(performer, file.performer);
        const bool crossed = Same(title, file.performer) || Same(performer, file.title);
        if (title.isEmpty() && performer.isEmpty()) {
            title = file.title;
            performer = file.performer;
        } else if (!straight && !crossed) {
            sure = false;
        } else {
            if (crossed && !straight) {
                std::swap(title, performer);
                std::swap(titlePiece, performerPiece);
            }
            if (title.isEmpty())
                title = file.title;
            if (performer.isEmpty())
                performer = file.performer;
            title = BetterSpelling(title, file.title);
            performer = BetterSpelling(performer, file.performer);
        }
    } else if (!file.title.isEmpty()) {
        if (title.isEmpty() && performer.isEmpty())
            title = file.title;
        title = BetterSpelling(title, file.title);
    }
    if (Same(title, performer))
        performer.clear();

    for (const Piece &piece : pieces) {
        if (!describe)
            break;
        TextRole role = piece.kind == Kind::Dropped ? piece.dropped
            : piece.kind == Kind::Year              ? TextRole::Date
                                                    : TextRole::Other;
        if (&piece == titlePiece && &piece == performerPiece)
            role = TextRole::TitleAndPerformer;
        else if (&piece == titlePiece)
            role = TextRole::Title;
        else if (&piece == performerPiece)
            role = TextRole::Performer;
        reading.texts.push_back(
            {texts.texts[piece.index].source, DecodeWindows1252(texts.texts[piece.index].bytes).trimmed(), role});
    }
    if (describe)
        reading.lyrics = CollapseBlanks(DecodeWindows1252(texts.lyrics));

    if (!sure || title.isEmpty())
        return reading;
    title = CollapseBlanks(title);
    const bool titleInCapitals = title == title.toUpper();
    title = PortableName(TitleCase(title));
    performer = CollapseBlanks(performer);
    // A band's name of a few capitals is written that way when the file
    // writes its title otherwise, or when it holds no vowel ("TLX"); in a
    // file all in capitals, "CHER" is Cher.
    const bool noVowel =
        std::none_of(performer.begin(), performer.end(), [](QChar c) { return QStringView(u"AEIOUY").contains(c); });
    const bool shortCapitals = performer.size() <= 4 && !performer.contains(u' ') && performer == performer.toUpper()
        && (!titleInCapitals || noVowel);
    performer = PortableName(shortCapitals ? performer : TitleCase(performer));
    if (title.isEmpty())
        return reading;
    reading.name = performer.isEmpty() ? title : performer + QStringLiteral(" - ") + title;
    return reading;
}

} // namespace

SongReading ReadSong(const SongTexts &texts, const QString &entryName)
{
    return Reading(texts, entryName, true);
}

std::optional<QString> CleanFinalName(const SongTexts &texts, const QString &entryName)
{
    return Reading(texts, entryName, false).name;
}

QString TextRoleName(TextRole role)
{
    switch (role) {
    case TextRole::Title: return QCoreApplication::translate("Cleanup", "titre");
    case TextRole::Performer: return QCoreApplication::translate("Cleanup", "interprète");
    case TextRole::TitleAndPerformer: return QCoreApplication::translate("Cleanup", "titre et interprète");
    case TextRole::Credit: return QCoreApplication::translate("Cleanup", "crédit, écarté");
    case TextRole::Date: return QCoreApplication::translate("Cleanup", "date, écartée");
    case TextRole::Maker: return QCoreApplication::translate("Cleanup", "logiciel, écarté");
    case TextRole::Placeholder: return QCoreApplication::translate("Cleanup", "texte vide de sens, écarté");
    case TextRole::Address: return QCoreApplication::translate("Cleanup", "adresse, écartée");
    case TextRole::Other: break;
    }
    return QCoreApplication::translate("Cleanup", "non retenu");
}

QString TextSourceName(TextSource source)
{
    switch (source) {
    case TextSource::TitleTag: return QStringLiteral("@T");
    case TextSource::KarInfo: return QCoreApplication::translate("Cleanup", "info");
    case TextSource::TrackName: return QCoreApplication::translate("Cleanup", "piste");
    case TextSource::Text: return QCoreApplication::translate("Cleanup", "texte");
    case TextSource::Copyright: return QCoreApplication::translate("Cleanup", "copyright");
    case TextSource::Marker: return QCoreApplication::translate("Cleanup", "repère");
    }
    return {};
}

int CleanFinalNames(std::vector<FileRow> &rows, const std::vector<int> &selectedRows, const std::string &workDir,
                    ProgressSink *progress, std::vector<std::pair<int, QString>> *previous)
{
    const UniqueFd dirFd = OpenWorkDir(workDir);
    std::vector<int> targets;
    if (selectedRows.empty()) {
        targets.resize(rows.size());
        std::iota(targets.begin(), targets.end(), 0);
    } else {
        std::copy_if(selectedRows.begin(), selectedRows.end(), std::back_inserter(targets),
                     [&](int row) { return row >= 0 && std::size_t(row) < rows.size(); });
    }
    if (progress)
        progress->setMaximum(int(targets.size()));
    // A file gone or unreadable since the scan says nothing: its row is
    // left as it is.
    std::vector<std::optional<QString>> names(dirFd ? targets.size() : 0);
    auto cleanChunk = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const FileRow &row = rows[std::size_t(targets[i])];
            const SongTexts texts = ReadSongTexts(dirFd.get(), row.RawName.c_str());
            if (texts.read)
                names[i] = CleanFinalName(texts, DisplayName(row.RawName));
        }
    };
    int cleaned = 0;
    std::size_t applied = 0;
    // On the calling thread, in the rows' order.
    auto apply = [&](std::size_t end) {
        for (; applied < end; ++applied) {
            if (progress)
                progress->setPosition(int(applied + 1));
            std::optional<QString> name = std::move(names[applied]);
            FileRow &row = rows[std::size_t(targets[applied])];
            if (!name || *name == row.FinalName)
                continue;
            if (previous)
                previous->emplace_back(targets[applied], row.FinalName);
            row.FinalName = std::move(*name);
            ++cleaned;
        }
    };
    // Each file is read and cleaned apart from the others: several threads
    // do it, the names are written here.
    if (names.size() < ParallelCleanup) {
        cleanChunk(0, names.size());
        apply(names.size());
    } else {
        ReadInParallel(
            names.size(), 0, false, [&](std::size_t begin, std::size_t end, BatchReader *) { cleanChunk(begin, end); },
            apply,
            [&] {
                if (progress)
                    progress->stillWorking();
            });
    }
    if (progress)
        progress->setPosition(0);
    return cleaned;
}
