#pragma once

class FrameLink;

// What a document asks of the application: the start-up state, the port-scan choice, the
// main window (through FrameLink) and one idle pass. The application installs itself with
// SetDocHost; without it the headless host below answers (tests set its fields).
class DocHost {
public:
    virtual ~DocHost() = default;
    virtual int IsStartupComplete() = 0;
    virtual int IsAutoscanOnStartup() = 0;
    // The main window, or none (requests to it are then dropped).
    virtual FrameLink* Frame() = 0;
    // One idle pass of the application: the command states of the bars and the idle hook.
    virtual void RunIdlePass() = 0;
};

class HeadlessDocHost : public DocHost {
public:
    int IsStartupComplete() override { return startupComplete; }
    int IsAutoscanOnStartup() override { return autoscan; }
    FrameLink* Frame() override { return frame; }
    void RunIdlePass() override { ++idlePasses; }

    int startupComplete = 1;
    int autoscan = 0;
    FrameLink* frame = nullptr;
    int idlePasses = 0;
};

DocHost& CurrentDocHost();
// nullptr restores the process's headless host.
void SetDocHost(DocHost* host);
// The process's headless host (tests reset and set its fields).
HeadlessDocHost& DefaultDocHost();
