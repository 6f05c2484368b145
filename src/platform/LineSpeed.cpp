/*
 * Sets and reads a terminal's baud rate as a plain number through termios2, for standard and odd
 * rates alike.
 */
#include "platform/LineSpeed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

int SetLineSpeed(int fd, int baud)
{
    if (fd < 0 || baud <= 0) return 0;
    struct termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0) return 0;
    // Both the output and the input speed codes are cleared before BOTHER goes into each.
    tio.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = speed_t(baud);
    tio.c_ospeed = speed_t(baud);
    if (ioctl(fd, TCSETS2, &tio) != 0) return 0;
    return 1;
}

int GetLineSpeed(int fd)
{
    if (fd < 0) return -1;
    struct termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0) return -1;
    return int(tio.c_ospeed);
}
