// CRC-32 as zlib and PNG compute it (reflected polynomial 0xEDB88320), for damage checks.
#pragma once

#include <cstddef>
#include <cstdint>

// The CRC of `size` bytes; pass the CRC of what came before as `crc` to continue over
// several pieces (0 to start).
uint32_t crc32(const void *data, size_t size, uint32_t crc = 0);
