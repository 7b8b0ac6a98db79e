// Sine and cosine of whole angle units: 256 units make a full turn, entry 256 included.
#pragma once

constexpr int ANGLE_TABLE_SIZE = 257;
extern float cos_table[ANGLE_TABLE_SIZE];
extern float sin_table[ANGLE_TABLE_SIZE];

void build_angle_tables();
