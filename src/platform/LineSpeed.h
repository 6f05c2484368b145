#pragma once

// Line speed of an open terminal descriptor. Standard rates go through termios; any other
// rate (250000) through termios2 with BOTHER. Kept apart from <termios.h> users because the
// kernel's termbits header clashes with it.
int SetLineSpeed(int fd, int baud);  // 1 on success
int GetLineSpeed(int fd);            // output speed in baud, -1 when it cannot be read
