// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/perkey.h"

#include <QtGlobal>

#include <array>
#include <optional>
#include <string_view>

// Where a renaming run sends a row's file: one of the three folders it fills
// in the folder worked on, or Reste, that folder itself (the file stays).
enum class Destination { Final, Doublon, TailleDifferente, Reste };

constexpr std::array<Destination, 4> AllDestinations{Destination::Final, Destination::Doublon,
                                                     Destination::TailleDifferente, Destination::Reste};
// The folders a run fills.
constexpr std::array<Destination, 3> RunFolders{Destination::Final, Destination::Doublon,
                                                Destination::TailleDifferente};

// One value per destination, indexed by the destination.
template<typename T>
using PerDestination = PerKey<Destination, T, AllDestinations.size()>;

// A destination's one name: the folder's own name on disk, as the journal,
// the listing and every text write it ("final", "doublon",
// "TailleDifferente"), and "reste" for Reste (which the window shows in the
// user's language).
constexpr const char *DestinationName(Destination where)
{
    switch (where) {
    case Destination::Final: return "final";
    case Destination::Doublon: return "doublon";
    case Destination::TailleDifferente: return "TailleDifferente";
    case Destination::Reste: break;
    }
    return QT_TRANSLATE_NOOP("CatalogueModel", "reste");
}

// The run's folder of that name (as a journal writes it), or nothing.
constexpr std::optional<Destination> RunFolderNamed(std::string_view name)
{
    for (const Destination where : RunFolders) {
        if (name == DestinationName(where))
            return where;
    }
    return std::nullopt;
}
