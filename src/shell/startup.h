// Start-up and shut-down of the whole program, each in its fixed order.
#pragma once

// 0 on success, else the start-up error code that was reported.
int startup();
void shutdown();
