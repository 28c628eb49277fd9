// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>

// One value per value of the enumeration Key (Count of them, numbered from 0),
// indexed by it.
template<typename Key, typename T, std::size_t Count>
struct PerKey : std::array<T, Count>
{
    constexpr T &operator[](Key key) { return Base::operator[](std::size_t(key)); }
    constexpr const T &operator[](Key key) const { return Base::operator[](std::size_t(key)); }

private:
    using Base = std::array<T, Count>;
};
