/*
 * Answers with the installed host, which is borrowed, or else the headless one.
 */
#include "app/DocHost.h"

namespace {
DocHost* s_host = nullptr;
}

HeadlessDocHost& DefaultDocHost() {
    static HeadlessDocHost host;
    return host;
}

DocHost& CurrentDocHost() {
    return s_host ? *s_host : DefaultDocHost();
}

void SetDocHost(DocHost* host) {
    s_host = host;
}
