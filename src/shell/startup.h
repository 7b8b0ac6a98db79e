// Start-up and shut-down of the whole program, each in its fixed order.
#pragma once

// 0 on success, else the start-up error code that was reported. The program starts in the
// state with id `first_state_id`.
int startup(int first_state_id);
void shutdown();
