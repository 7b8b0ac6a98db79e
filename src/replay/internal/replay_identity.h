// What a replay notes about the program and the data that made it: a build id and a hash of
// game.dat. Neither changes how a replay plays; a difference is worth a warning.
#pragma once

#include <cstdint>
#include <string>

// Compiler, architecture, Allegro and DUMB versions of this build, e.g.
// "gcc 12.2.0 x86_64 allegro 4.4.3 dumb 0.9.3": printable ASCII that fits a replay header.
std::string replay_build_id();

// 64-bit FNV-1a of the bytes: quick, and enough to tell two data files apart.
uint64_t data_hash(const std::string &bytes);

// The hash of the regular file at `path` (at most MAX_HASHED_FILE_BYTES); false when it
// cannot be read as such.
constexpr long long MAX_HASHED_FILE_BYTES = 64LL << 20;
bool hash_data_file(const char *path, uint64_t &hash);
