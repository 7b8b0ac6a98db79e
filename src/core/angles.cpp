// Angle tables: 256 units per turn, one extra entry so entry 256 needs no wrap.
#include "core/angles.h"

#include <cmath>

float cos_table[ANGLE_TABLE_SIZE];
float sin_table[ANGLE_TABLE_SIZE];

void build_angle_tables()
{
    const double unit = 0.02454369260617026;  // 2 pi / 256
    for (int i = 0; i < 256; i++) {
        cos_table[i] = static_cast<float>(std::cos(i * unit));
        sin_table[i] = static_cast<float>(std::sin(i * unit));
    }
    cos_table[256] = static_cast<float>(std::cos(unit * 256.0));
    sin_table[256] = static_cast<float>(std::sin(unit * 256.0));
}
