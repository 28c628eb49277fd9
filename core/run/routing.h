// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/folders.h"

#include <cstdint>

// Where a renaming run sends a row's file, decided in one place for the run
// (MoveRow) and for its forecast (PredictDestinations): RouteRow. What it
// decides on, each of them finds in its own way (the Looks below).

// Why a row's file goes where it goes; what a forecast row's tool tip says
// (ForecastText).
enum class RouteCause : std::uint8_t {
    // To "final": its name is free there.
    NameFree,
    // Stays: not among the selected rows.
    OutsideSelection,
    // Stays: the folder worked on cannot be opened.
    NoWorkDir,
    // Stays: "final" takes no file, whatever its name.
    FinalRefuses,
    // Its name is refused (FinalNameRefusal says why).
    NameRefused,
    // Its name is taken in "final" by another file, or by the very same bytes.
    TakenInFinal,
    CopyInFinal,
    // Its name is taken by an earlier row's file, other bytes or the same.
    TakenByEarlier,
    CopyOfEarlier,
};

// What holds a name in one of the run's folders.
enum class NameHolder : std::uint8_t {
    // Nothing: the file can have it. The run looks by making its no-replace
    // move (the one look that nothing can make stale before the move), so
    // for the run the file has it already.
    Nobody,
    // This very file, under a second name that the link of an earlier run's
    // move made before that move was cut short: its name in the folder worked
    // on is the one too many.
    ThisFile,
    // Another file of that folder (or a folder, a link…).
    AnotherFile,
    // The file of an earlier row of the same run. Only the forecast meets it:
    // in a run, that file is in "final" by then.
    EarlierRow,
    // No file can be put there, whatever its name; error says why when known.
    FolderRefuses,
};

struct NameLook
{
    NameHolder holder = NameHolder::Nobody;
    // The system error behind FolderRefuses (and the taken name's EEXIST in
    // a run), or 0.
    int error = 0;
};

// Where a row's file goes, and why.
struct Routing
{
    Destination where = Destination::Stayed;
    RouteCause why = RouteCause::NameFree;
    // The file has its name in `where` already (NameHolder::ThisFile): taking
    // away its name in the folder worked on finishes the move.
    bool dropOldName = false;
    // For a file that stays: the system error that keeps it, 0 when unknown.
    int error = 0;
};

// The run's rules. A file goes to "final" under its final name when that
// name is free there. A name taken there (or refused: hasFinalName false)
// sends it under its old name into "doublon" when the file that holds the
// name has exactly the same bytes, into "TailleDifferente" otherwise (other
// bytes, a folder or a link, a refused name); it stays when that folder
// cannot take it. Any other reason "final" takes no file keeps it where it
// is. A file found already in a folder by an earlier run's own link goes
// there.
//
// looks answers, in this order and only as far as the decision needs:
//   NameLook finalName();                 what holds its final name in "final"
//   bool leftByOwnLink(Destination);      whether its old name in "doublon"
//                                         or "TailleDifferente" is ThisFile
//   bool sameBytes();                     whether the file that holds its
//                                         final name has its very bytes
//   NameLook oldName(Destination);        what holds its old name there
// The run answers by moving and reading the disk at that moment; the forecast
// from its listing of the folders.
template<typename Looks>
Routing RouteRow(bool hasFinalName, Looks &looks)
{
    RouteCause why = RouteCause::NameRefused;
    if (hasFinalName) {
        const NameLook inFinal = looks.finalName();
        switch (inFinal.holder) {
        case NameHolder::Nobody: return {Destination::Final, RouteCause::NameFree};
        case NameHolder::ThisFile: return {Destination::Final, RouteCause::NameFree, true};
        // Only a taken name sends the file elsewhere: a full disk, a folder
        // that cannot be written or lies on another file system keeps it here.
        case NameHolder::FolderRefuses: return {Destination::Stayed, RouteCause::FinalRefuses, false, inFinal.error};
        case NameHolder::AnotherFile: why = RouteCause::TakenInFinal; break;
        case NameHolder::EarlierRow: why = RouteCause::TakenByEarlier; break;
        }
    }
    // A move cut short between its link and its unlink may have left the
    // file under its old name in either folder (an earlier run may have
    // judged the clash otherwise).
    for (const Destination where : {Destination::Doublon, Destination::TailleDifferente}) {
        if (looks.leftByOwnLink(where))
            return {where, why, true};
    }
    // Compare this file with the one that holds its name, and with nothing
    // else. Only a true copy is a duplicate: the same size with other bytes is
    // another song.
    const bool copy = hasFinalName && looks.sameBytes();
    if (copy)
        why = why == RouteCause::TakenByEarlier ? RouteCause::CopyOfEarlier : RouteCause::CopyInFinal;
    const Destination fallback = copy ? Destination::Doublon : Destination::TailleDifferente;
    const NameLook there = looks.oldName(fallback);
    if (there.holder == NameHolder::Nobody)
        return {fallback, why};
    return {Destination::Stayed, why, false, there.error};
}
