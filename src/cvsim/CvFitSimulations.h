#pragma once
#include <atomic>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "cvsim/CvKernel.h"

// The fit's simulations, made ahead of the search on worker threads. The search stays as it
// is, one evaluation after the other; before it decides, it names the runs it may ask for next
// (the vertices of a new simplex, the trials of a step for each coefficient it may take), and
// the workers make them side by side. When the search then asks for a run, the one made ahead
// with the same inputs is taken (waited for while it is being made, made here when no worker
// has started it yet); a run nobody named is made here. A kernel run depends on its inputs
// alone, so a run taken over is the run the search would have made itself, to the bit.
class CvFitSimulations {
public:
    // `workers` threads (none: every run is made by the caller).
    explicit CvFitSimulations(int workers);
    ~CvFitSimulations();
    CvFitSimulations(const CvFitSimulations&) = delete;
    CvFitSimulations& operator=(const CvFitSimulations&) = delete;

    // Worker threads for a fit on this machine: one core is the search's own.
    static int WorkersForThisMachine();

    // The runs the search may ask for next are named between these two calls, likeliest
    // first: a run named before and not named again is not wanted any more (dropped when not
    // started, stopped when being made); a finished run is kept either way.
    void BeginNaming();
    void EndNaming();
    // Queues the run unless the same run is queued, being made or kept.
    void Foresee(const CvKernelInputs& in, const CvProgram& program);
    int Workers() const { return int(m_threads.size()); }
    // The result of the run, as CvKernel::RunProgram gives it: taken from a run made ahead, else
    // made with `own`. Every run is kept for a while, so that a run asked for again is not made
    // twice.
    int Run(CvKernel& own, const CvKernelInputs& in, const CvProgram& program,
            std::vector<double>& out);

    // Where the runs asked for came from: made here, taken over from a worker, or asked for
    // again (the same inputs as a run kept); and the runs the workers made that nobody asked
    // for (yet): what the look ahead gained and what it cost.
    long m_nMadeHere = 0, m_nTakenOver = 0, m_nAskedAgain = 0;
    long WastedSoFar() const;

private:
    enum class State { Waiting, Running, Done };
    struct Job {
        CvKernelInputs in;
        CvProgram program;
        State state = State::Waiting;
        bool asked = false, stale = false;
        std::atomic<bool> cancel{false};
        int ran = 0;
        std::vector<double> out;
    };
    std::list<std::shared_ptr<Job>>::iterator Find(const CvKernelInputs& in, const CvProgram& program);
    void Work();
    void Forget();  // keeps the most recent finished runs only

    mutable std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::list<std::shared_ptr<Job>> m_jobs;  // in the order they were named
    std::vector<std::thread> m_threads;
    bool m_stop = false;
    long m_nWasted = 0;
};
