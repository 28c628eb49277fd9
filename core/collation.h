// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// The comparison of both the scan's order and the column sort: ICU's
// collation for the user's locale (what QCollator uses on this platform),
// letter case significant; French when the locale names no language. Its
// sort keys are plain bytes whose strcmp order is the collation order, so a
// sort compares bytes in place instead of chasing a QCollatorSortKey each
// time. A collator must never serve two threads at once: each thread has its
// own, made on first use.
class RowCollation
{
public:
    // The calling thread's collation.
    static const RowCollation &forThisThread();

    int compare(const QString &a, const QString &b) const;
    // Never empty, and without NUL bytes.
    QByteArray sortKey(const QString &text) const;

    RowCollation(const RowCollation &) = delete;
    RowCollation &operator=(const RowCollation &) = delete;
    ~RowCollation();

private:
    RowCollation();
    struct Collator;
    std::unique_ptr<Collator> m_collator;
};
