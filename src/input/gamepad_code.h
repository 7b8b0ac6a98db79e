// Packing of gamepad binding codes: bit 0 button, bit 1 negative axis direction, bit 2
// always set, bits 8-15 pad, then the button number, or the stick (16-23) and axis (24-31).
#pragma once

constexpr int GAMEPAD_UNASSIGNED = 0;

constexpr int gamepad_button_code(int pad, int button)
{
    return pad * 256 + button * 65536 + 5;
}

constexpr int gamepad_axis_code(int pad, int stick, int axis, bool negative)
{
    return static_cast<int>(static_cast<unsigned>(pad) * 256u +
                            static_cast<unsigned>(stick) * 65536u +
                            static_cast<unsigned>(axis) * 16777216u + (negative ? 6u : 4u));
}

constexpr bool gamepad_code_is_button(int code)
{
    return (code & 1) != 0;
}
constexpr bool gamepad_code_is_negative(int code)
{
    return (code & 2) != 0;
}
constexpr int gamepad_code_pad(int code)
{
    return (static_cast<unsigned>(code) >> 8) & 0xff;
}
constexpr int gamepad_code_button(int code)
{
    return static_cast<int>(static_cast<unsigned>(code) >> 16);
}
constexpr int gamepad_code_stick(int code)
{
    return (static_cast<unsigned>(code) >> 16) & 0xff;
}
constexpr int gamepad_code_axis(int code)
{
    return static_cast<int>(static_cast<unsigned>(code) >> 24);
}
