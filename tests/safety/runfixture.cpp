// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/safety/runfixture.h"

#include "core/rename.h"
#include "core/scan.h"
#include "tests/common/karfixture.h"

#include <QDir>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RunFixture::RunFixture(const std::string &root)
    : m_root(root)
    , m_work(root + "/work")
{
    place({{"", {}, Kind::Folder},
           {"sub/inner.kar", KarFixture::Song("Dedans", "Sous-dossier", 200)},
           {"notes.txt", "pas un karaoke"},
           {"../outside/keep.kar", KarFixture::Song("T", "A", 300)}});
}

bool RunFixture::place(const std::vector<Placed> &entries) const
{
    bool ok = true;
    for (const Placed &entry : entries) {
        const std::string path = m_work + "/" + entry.path;
        const std::string parent = path.substr(0, path.rfind('/'));
        ok = QDir().mkpath(QString::fromStdString(parent)) && ok;
        switch (entry.kind) {
        case Kind::File: {
            const std::size_t slash = path.rfind('/');
            ok = KarFixture::WriteFile(path.substr(0, slash), path.substr(slash + 1), entry.bytes) && ok;
            break;
        }
        case Kind::Folder: ok = (::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) && ok; break;
        case Kind::Link: ok = ::symlink(entry.bytes.constData(), path.c_str()) == 0 && ok; break;
        case Kind::HardLink:
            ok = ::link((m_work + "/" + entry.bytes.toStdString()).c_str(), path.c_str()) == 0 && ok;
            break;
        case Kind::Remove: ok = ::unlink(path.c_str()) == 0 && ok; break;
        }
    }
    return ok;
}

RunOutcome RunFixture::run(const std::map<std::string, QString> &edits, const std::vector<std::string> &selected,
                           FaultPlan plan, bool skipRenamed, const std::vector<Placed> &between)
{
    std::vector<FileRow> rows = ScanDirectory(m_work + "/", skipRenamed);
    RunAllowance allowance;
    allowance.workDir = "work";
    std::vector<int> selection;
    targets.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        FileRow &row = rows[i];
        if (const auto edit = edits.find(row.RawName); edit != edits.end())
            row.FinalName = edit->second;
        if (std::find(selected.begin(), selected.end(), row.RawName) != selected.end())
            selection.push_back(int(i));
    }
    // No selected row listed: every row is a target, as in the window.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!selection.empty() && std::find(selection.begin(), selection.end(), int(i)) == selection.end())
            continue;
        targets.insert(rows[i].RawName);
        if (const std::string finalName = FinalFileName(rows[i].FinalName); !finalName.empty())
            allowance.finalNames[rows[i].RawName] = finalName;
    }
    place(between);

    before = TakeSnapshot(m_root);
    {
        FaultInjection faults(std::move(plan));
        report = RenameFiles(m_work + "/", rows, selection);
    }
    after = TakeSnapshot(m_root);
    finalNames = allowance.finalNames;
    for (const auto &[path, bytes] : lateArrivals)
        allowance.lateArrivals["work/" + path] = bytes;
    return CheckNothingLost(before, after, allowance);
}
