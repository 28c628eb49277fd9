// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/collation.h"

#include <QLocale>

#include <unicode/ucol.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <stdexcept>

namespace {

const UChar *Utf16(const QString &text)
{
    static_assert(sizeof(UChar) == sizeof(char16_t));
    return reinterpret_cast<const UChar *>(text.utf16());
}

// The collator every thread's own is cloned from; set up as QCollator sets
// up ICU for a case-sensitive comparison without numeric mode that does not
// ignore punctuation.
UCollator *OpenRowCollator()
{
    // The user's own locale, as the system gives it (LC_ALL, LANG…),
    // whatever language the texts speak. A "C" or POSIX locale names no
    // language; the interface is French.
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::French, QLocale::France);
    UErrorCode status = U_ZERO_ERROR;
    UCollator *collator = ucol_open(locale.name().toLatin1().constData(), &status);
    if (U_FAILURE(status))
        throw std::runtime_error("no ICU collator for the user's locale");
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_DEFAULT_STRENGTH, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    return collator;
}

} // namespace

struct RowCollation::Collator
{
    UCollator *collator = nullptr;
    ~Collator() { ucol_close(collator); }
};

RowCollation::RowCollation()
    : m_collator(std::make_unique<Collator>())
{
    static std::mutex cloneMutex;
    static UCollator *const model = OpenRowCollator();
    const std::lock_guard lock(cloneMutex);
    UErrorCode status = U_ZERO_ERROR;
    m_collator->collator = ucol_clone(model, &status);
    if (U_FAILURE(status))
        throw std::runtime_error("cannot clone the ICU collator");
}

RowCollation::~RowCollation() = default;

const RowCollation &RowCollation::forThisThread()
{
    static thread_local const RowCollation collation;
    return collation;
}

int RowCollation::compare(const QString &a, const QString &b) const
{
    switch (ucol_strcoll(m_collator->collator, Utf16(a), int32_t(a.size()), Utf16(b), int32_t(b.size()))) {
    case UCOL_LESS: return -1;
    case UCOL_GREATER: return 1;
    default: return 0;
    }
}

QByteArray RowCollation::sortKey(const QString &text) const
{
    // Most keys fit the first guess; ICU tells the size of those that do not.
    QByteArray key(16 + text.size() * 3, Qt::Uninitialized);
    int32_t size = ucol_getSortKey(m_collator->collator, Utf16(text), int32_t(text.size()),
                                   reinterpret_cast<uint8_t *>(key.data()), int32_t(key.size()));
    if (size > key.size()) {
        key.resize(size);
        size = ucol_getSortKey(m_collator->collator, Utf16(text), int32_t(text.size()),
                               reinterpret_cast<uint8_t *>(key.data()), int32_t(key.size()));
    }
    // The size counts ICU's closing NUL; QByteArray keeps one of its own.
    key.truncate(std::max<int32_t>(size - 1, 0));
    return key;
}
