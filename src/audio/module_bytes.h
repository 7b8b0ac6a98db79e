// Little-endian reads from a module held in memory, for the module check and its hazards.
#pragma once

#include <cstdint>
#include <string>

struct module_bytes {
    const std::string &bytes;
    unsigned u8(size_t at) const { return static_cast<unsigned char>(bytes[at]); }
    unsigned u16(size_t at) const { return u8(at) | u8(at + 1) << 8; }
    uint32_t u32(size_t at) const { return u16(at) | uint32_t(u16(at + 2)) << 16; }
    // `size` bytes from `at` lie in the module.
    bool holds(uint64_t at, uint64_t size) const
    {
        return at <= bytes.size() && size <= bytes.size() - at;
    }
};
