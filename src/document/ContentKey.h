#pragma once

#include "document/ObjectProperties.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

// Folds an object's stored values into one 64-bit number that changes when any of them changes.
// Equal numbers are taken for equal drawing text, so every bit of every value is mixed in fully:
// each 8 bytes go through a 64 x 64 -> 128-bit multiply by a constant, folded in half, so two
// different states meet only by a random 64-bit chance, whatever the values are. Two lanes take
// alternate words so that the multiplies overlap.
class ContentKey
{
public:
    void add(uint64_t v) { m_a = mix(m_a ^ v); }
    void addBytes(const void *data, size_t size)
    {
        const auto *p = static_cast<const unsigned char *>(data);
        add(size);
        for (; size >= 16; size -= 16, p += 16) {
            uint64_t w[2];
            std::memcpy(w, p, 16);
            m_a = mix(m_a ^ w[0]);
            m_b = mix(m_b ^ w[1]);
        }
        if (size > 0) {
            uint64_t w[2] = { 0, 0 };
            std::memcpy(w, p, size);
            m_a = mix(m_a ^ w[0]);
            m_b = mix(m_b ^ w[1]);
        }
    }
    void add(std::string_view text) { addBytes(text.data(), text.size()); }
    template <typename T> void addVector(const std::vector<T> &values)
    {
        addBytes(values.data(), values.size() * sizeof(T));
    }
    void add(const ObjectProperties &p);

    uint64_t value() const { return mix(m_a ^ mix(m_b ^ 0x8BB84B93962EACC9ULL)); }

private:
    static uint64_t mix(uint64_t x)
    {
        __extension__ using Wide = unsigned __int128;
        const Wide product = Wide(x) * Wide(0xA0761D6478BD642FULL);
        return uint64_t(product) ^ uint64_t(product >> 64);
    }

    uint64_t m_a = 0xE7037ED1A0B428DBULL;
    uint64_t m_b = 0x4B33A62ED433D4A3ULL;
};
