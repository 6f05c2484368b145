/*
 * Probes the X server named by DISPLAY with a short-lived connection.
 */
#include "plot/3d/vtk/XDisplay.h"

#include <X11/Xlib.h>

bool XDisplayOpens() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    XCloseDisplay(d);
    return true;
}
