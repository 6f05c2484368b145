/*
 * Holds one list of kernel runs that the search and the worker threads share, with a mutex over
 * the list and the state of its jobs. A named run goes from Waiting to Running to Done, and its
 * worker stores the result under the mutex together with Done, so the search reads it only when
 * complete. Jobs are held by shared pointers, so a run can leave the list while its worker or the
 * waiting search still uses it. The search calls BeginNaming, Foresee for the runs it wants,
 * EndNaming, and then Run.
 */
#include "cvsim/CvFitSimulations.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// A run is known by its inputs, compared byte by byte: two runs whose inputs differ in any bit
// (a -0 for a 0 included) are two runs.
static_assert(sizeof(CvKernelInputs) == 824, "CvKernelInputs is compared byte by byte: no padding");

template <class T>
bool SameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The sweep is compared by its address, not its values: the array must stay unchanged while runs
// on it are kept, or an old result would be returned for a new sweep. The cancel pointer is left
// out, as it does not affect which run this is.
bool SameRun(const CvKernelInputs& a, const CvProgram& p, const CvKernelInputs& b, const CvProgram& q) {
    return SameBytes(a, b) && p.potential == q.potential && p.nPoints == q.nPoints &&
           p.stride == q.stride && SameBytes(p.sampleInterval, q.sampleInterval) &&
           SameBytes(p.relConc, q.relConc) && SameBytes(p.totalConc, q.totalConc) &&
           p.passLimit == q.passLimit;
}

// Finished runs kept: a simplex of every free parameter with the trials of several steps.
constexpr size_t kKeptRuns = 64;

}  // namespace

CvFitSimulations::CvFitSimulations(int workers) {
    try {
        for (int w = 0; w < workers; ++w) m_threads.emplace_back([this] { Work(); });
    } catch (const std::exception&) {
        // Fewer workers than asked (or none): the runs nobody starts are made by the search.
    }
}

CvFitSimulations::~CvFitSimulations() {
    {
        // Set under the mutex so that a worker which has just tested m_stop but is not yet asleep
        // cannot miss the wake-up. A run in progress is finished before its thread can be joined.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
}

int CvFitSimulations::WorkersForThisMachine() {
    // The library may report 0 when it cannot tell; the clamp turns that into 1, hence no workers.
    // Four cores give 3 workers, sixteen give 8.
    const unsigned cores = std::thread::hardware_concurrency();
    return int(std::clamp(cores, 1u, 9u)) - 1;
}

std::list<std::shared_ptr<CvFitSimulations::Job>>::iterator CvFitSimulations::Find(
    const CvKernelInputs& in, const CvProgram& program) {
    for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it)
        if (SameRun((*it)->in, (*it)->program, in, program)) return it;
    return m_jobs.end();
}

void CvFitSimulations::BeginNaming() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& j : m_jobs)
        if (j->state != State::Done) j->stale = true;
}

void CvFitSimulations::EndNaming() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A run that became Done since BeginNaming is still marked stale, but the test of its state
    // keeps it here and in the removal below.
    for (const auto& j : m_jobs)
        if (j->stale && j->state == State::Running) j->cancel = true;
    m_jobs.remove_if([](const std::shared_ptr<Job>& j) { return j->stale && j->state != State::Done; });
}

void CvFitSimulations::Foresee(const CvKernelInputs& in, const CvProgram& program) {
    // With no worker to take it, a queued job would stay Waiting in the list.
    if (m_threads.empty()) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (auto it = Find(in, program); it != m_jobs.end()) {
            (*it)->stale = false;
            return;
        }
        try {
            auto job = std::make_shared<Job>();
            job->in = in;
            job->program = program;
            m_jobs.push_back(std::move(job));
        } catch (const std::bad_alloc&) {
            return;
        }
    }
    m_wake.notify_one();
}

int CvFitSimulations::Run(CvKernel& own, const CvKernelInputs& in, const CvProgram& program,
                          std::vector<double>& out) {
    std::shared_ptr<Job> job;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        auto it = Find(in, program);
        if (it != m_jobs.end()) {
            job = *it;
            if (job->state == State::Waiting) {
                // Nobody has started it: made here, as if it had never been named.
                m_jobs.erase(it);
                job.reset();
            } else {
                // Read before asked is set below: false means a worker's run is taken for the
                // first time, true that this result was already handed out.
                const bool again = job->asked;
                // Ends for a failed or cancelled run too, since the worker marks those Done as
                // well; their negative ran leads on to making the run here.
                m_done.wait(lock, [&] { return job->state == State::Done; });
                if (job->ran >= 0) {
                    ++(again ? m_nAskedAgain : m_nTakenOver);
                    job->asked = true;
                    // The most recently asked for goes last, so that it is kept longest.
                    m_jobs.remove(job);
                    m_jobs.push_back(job);
                    out = job->out;
                    return job->ran;
                }
            }
        }
    }
    // Raised outside the lock, so Run has to be called from one thread.
    ++m_nMadeHere;
    const int ran = own.RunProgram(in, program, out);
    try {
        auto made = std::make_shared<Job>();
        made->in = in;
        made->program = program;
        made->state = State::Done;
        made->asked = true;
        made->ran = ran;
        made->out = out;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(made));
        Forget();
    } catch (const std::bad_alloc&) {
        // Not kept: asked for again, it is made again.
    }
    return ran;
}

void CvFitSimulations::Forget() {
    size_t done = size_t(std::count_if(m_jobs.begin(), m_jobs.end(), [](const std::shared_ptr<Job>& j) {
        return j->state == State::Done;
    }));
    // Drops from the front, where the oldest are: with 65 finished runs one goes. Jobs waiting or
    // running are stepped over and do not count towards the limit.
    for (auto it = m_jobs.begin(); it != m_jobs.end() && done > kKeptRuns;) {
        if ((*it)->state != State::Done) {
            ++it;
            continue;
        }
        if (!(*it)->asked) ++m_nWasted;
        it = m_jobs.erase(it);
        --done;
    }
}

long CvFitSimulations::WastedSoFar() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Kept runs are counted afresh at each call, because they may still be asked for; m_nWasted
    // holds only those already dropped.
    long wasted = m_nWasted;
    for (const auto& j : m_jobs)
        if (j->state == State::Done && !j->asked) ++wasted;
    return wasted;
}

void CvFitSimulations::Work() {
    CvKernel kernel;
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] {
                if (m_stop) return true;
                return std::any_of(m_jobs.begin(), m_jobs.end(),
                                   [](const std::shared_ptr<Job>& j) { return j->state == State::Waiting; });
            });
            if (m_stop) return;
            for (const auto& j : m_jobs)
                if (j->state == State::Waiting) {
                    job = j;
                    break;
                }
            // Marked under the lock that found it, so no second worker takes it and Run waits for
            // it instead of making it again.
            job->state = State::Running;
        }
        int ran = 0;
        std::vector<double> out;
        // A copy, because Find reads job->program under the lock while this thread works without
        // it.
        CvProgram program = job->program;
        program.cancel = &job->cancel;
        try {
            ran = kernel.RunProgram(job->in, program, out);
        } catch (const std::exception&) {
            // An exception leaving a thread would end the whole program; -1 marks a run without a
            // usable result.
            ran = -1;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (job->cancel) ran = -1;
            job->ran = ran;
            job->out = std::move(out);
            job->state = State::Done;
            if (ran < 0) m_jobs.remove(job);  // asked for, it is made by the search
            else Forget();
        }
        m_done.notify_all();
    }
}
