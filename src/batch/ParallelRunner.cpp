/*
 * Turns a "--jobs N" command line into one command line per model and runs each as a separate
 * process of this same executable, at most N at once. RunParallelBatchTool reads N, then
 * SplitStepsByModel checks that the first step names the models and every later step is per-model,
 * and rewrites the steps per file as "LIST-STEP [options] -- FILE : LATER STEPS". The Scheduler
 * spawns each Job with stdout and stderr on pipes, polls every open pipe end, reaps a child once
 * both its pipes reach end of file, and releases buffered output job by job in list order. The Job
 * vector is shared by reference, and m_shown divides jobs fully written out from those still
 * buffering.
 */
#include "batch/ParallelRunner.h"

#include "batch/BatchRunner.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <set>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so that each child gets this process's environment; POSIX headers need not
// declare it.
extern char** environ;

namespace {

// Steps whose files are the models of the data set.
const std::set<std::string> kListSteps = {"open-tri-mesh", "load-model-with-patch", "load-model-with-patch-seg",
                                          "load-tri-seg", "ptchidx", "segidx", "load-smp-pts"};

// Steps that work on every model of the list, each on its own: run on one
// model, they write what a run on the whole list writes for that model.
// The option named beside a step must stay on (without it the step works
// on the current model only).
const std::vector<std::pair<std::string, std::string>> kPerModelSteps = {
    {"overseg", "all"},
    {"save-tri-seg-auto", "all"},
    {"save-seg-graph-auto", "all"},
    {"save-learning-label", ""},
    {"refine-boundary", ""},
    {"calc-std-feature", ""},
    {"calc-ptch-feature", ""},
    {"auto-calc", ""},
    {"map", ""},
    {"save-rendering-file", ""},
    {"save-cvt-file", ""},
};

// Accepts only decimal text from 1 to 4096: "8" gives 8, while "", "8x", "0", "5000" or an
// overflowing number return false and leave jobs unchanged.
bool ParseJobs(const std::string& text, int& jobs)
{
    char* end = nullptr;
    // Cleared so that an ERANGE from this strtol is not confused with one left by an earlier call.
    errno = 0;
    const long n = std::strtol(text.c_str(), &end, 10);
    // Leading white space or a '+' sign still pass, since strtol skips them.
    if (text.empty() || *end != '\0' || errno == ERANGE || n < 1 || n > 4096)
        return false;
    jobs = static_cast<int>(n);
    return true;
}

// The words of each step ("a : b c" -> {{a}, {b, c}}).
std::vector<std::vector<std::string>> StepWords(const std::vector<std::string>& args)
{
    // Starts with one empty group so that words before the first ":" form group 0; "a : : b" gives
    // {{a}, {}, {b}}, and no words give one empty group.
    std::vector<std::vector<std::string>> groups(1);
    for (const std::string& arg : args) {
        if (arg == ":")
            groups.emplace_back();
        else
            groups.back().push_back(arg);
    }
    return groups;
}

// Why a later step cannot run model by model, or "" when it can.
std::string PerModelProblem(const ParsedStep& step)
{
    // Finds the step in kPerModelSteps; an entry with a flag name also needs that flag on, so
    // "overseg --no-all" gives a message and "map" gives "". A step missing from the table always
    // gives a message.
    const std::string& name = step.command->name;
    for (const auto& [command, requiredFlag] : kPerModelSteps)
        if (command == name) {
            if (!requiredFlag.empty() && !step.options.flag(requiredFlag))
                return "step '" + name + "' with --no-" + requiredFlag + " works on the current model only";
            return "";
        }
    return "step '" + name + "' does not work on each model on its own";
}

// One model's run.
struct Job {
    // The file after "--" in args; used only in messages.
    std::string model;
    std::vector<std::string> args;
    // Set by posix_spawn; -1 for a job never started.
    pid_t pid = -1;
    // Read ends of the child's pipes; -1 before start and after end of file, and both -1 after a
    // start means the child has been reaped.
    int outFd = -1, errFd = -1;
    // Set when reaped, when the start failed, or when an interrupt leaves the job unstarted;
    // ShowInOrder moves past a job only then.
    bool finished = false;
    int status = 0;
    std::vector<std::pair<bool, std::string>> pending;  // (to stderr, text) not yet shown
};

// Uses /proc/self/exe so that children run this very executable; readlink does not terminate the
// text, hence the room for the '\0' written below. On failure it falls back to a fixed name.
std::string ExecutablePath()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return "plexo-batch";
    path[n] = '\0';
    return path;
}

// Starts `job` with its standard output and error on pipes; false (with
// `error`) when the process cannot be started.
bool Start(const std::string& exe, Job& job, std::string& error)
{
    // O_CLOEXEC keeps these ends out of children spawned later; dup2 in the child gives it copies
    // on 1 and 2 without the flag.
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return error = std::strerror(errno), false;
    if (pipe2(err, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        close(out[0]);
        close(out[1]);
        return false;
    }
    // The file actions run in the child: stdin from /dev/null so that a run never waits on the
    // terminal, stdout and stderr onto the pipes' write ends.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> argv;
    // argv[0] is the executable path, then the job's words; the pointers stay valid because exe
    // and job.args outlive the call.
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : job.args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&job.pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write ends whether or not the spawn worked; while they stay open,
    // reads never see end of file after the child exits.
    close(out[1]);
    close(err[1]);
    if (spawned != 0) {
        // posix_spawn returns the error number rather than setting errno.
        error = std::strerror(spawned);
        close(out[0]);
        close(err[0]);
        return false;
    }
    job.outFd = out[0];
    job.errFd = err[0];
    return true;
}

// Runs the jobs, N at a time, showing their output in order.
class Scheduler {
public:
    // Holds references, so jobs, out and err must outlive Run; parallel is at least 1 because
    // ParseJobs enforces that.
    Scheduler(std::vector<Job>& jobs, int parallel, std::ostream& out, std::ostream& err)
        : m_jobs(jobs), m_parallel(parallel), m_out(out), m_err(err)
    {
    }

    // Each pass starts jobs up to the limit, waits in Poll, then writes what can be shown; it ends
    // when every job's output is shown. A failed start queues a message, marks the batch failed
    // and the run goes on.
    int Run()
    {
        const std::string exe = ExecutablePath();
        std::size_t next = 0;  // first job not started
        int running = 0;
        while (m_shown < m_jobs.size()) {
            // After an interrupt no new job starts.
            while (!m_interrupted && running < m_parallel && next < m_jobs.size()) {
                Job& job = m_jobs[next++];
                std::string why;
                if (Start(exe, job, why)) {
                    ++running;
                } else {
                    job.finished = true;
                    job.pending.emplace_back(true, "plexo-batch: " + job.model + ": cannot start a run (" + why +
                                                       ")\n");
                    m_status = kBatchStepFailed;
                }
            }
            // With nothing left running, unstarted jobs are marked finished so that ShowInOrder
            // can pass them and the loop ends.
            if (m_interrupted && running == 0) {
                // Models never started count as not done.
                for (std::size_t i = next; i < m_jobs.size(); ++i)
                    m_jobs[i].finished = true;
            }
            running -= Poll();
            ShowInOrder();
        }
        // An interrupt's 130 wins over a failure status.
        return m_interrupted ? 130 : m_status;
    }

private:
    // Waits for output or an end; returns how many jobs ended.
    int Poll()
    {
        // Rebuilt on each call from the jobs' open ends; owners[i] gives the job and stream of
        // fds[i].
        std::vector<pollfd> fds;
        std::vector<std::pair<Job*, bool>> owners;
        for (Job& job : m_jobs) {
            if (job.outFd >= 0) {
                fds.push_back({job.outFd, POLLIN, 0});
                owners.emplace_back(&job, false);
            }
            if (job.errFd >= 0) {
                fds.push_back({job.errFd, POLLIN, 0});
                owners.emplace_back(&job, true);
            }
        }
        if (fds.empty())
            return 0;
        // A timeout of -1 waits without limit.
        if (poll(fds.data(), fds.size(), -1) < 0)
            return 0;  // a signal: look again
        int ended = 0;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            Job& job = *owners[i].first;
            const bool toErr = owners[i].second;
            int& fd = toErr ? job.errFd : job.outFd;
            char buffer[65536];
            // One read of up to 64 KiB per ready descriptor per call; the rest comes on later
            // calls.
            const ssize_t n = read(fd, buffer, sizeof(buffer));
            if (n > 0) {
                Emit(job, toErr, std::string(buffer, static_cast<std::size_t>(n)));
                continue;
            }
            // EINTR leaves the descriptor open for the next poll; end of file or any other error
            // closes it.
            if (n < 0 && errno == EINTR)
                continue;
            close(fd);
            fd = -1;
            // A child is reaped only after both of its pipes have closed.
            if (job.outFd < 0 && job.errFd < 0) {
                Reap(job);
                ++ended;
            }
        }
        return ended;
    }

    // Exit 130 or death by SIGINT counts as an interrupt, which stops new starts; any other
    // nonzero exit or signal marks the batch failed while other jobs continue.
    void Reap(Job& job)
    {
        int raw = 0;
        while (waitpid(job.pid, &raw, 0) < 0 && errno == EINTR) {
        }
        job.finished = true;
        if (WIFEXITED(raw)) {
            job.status = WEXITSTATUS(raw);
            if (job.status == 130)
                m_interrupted = true;
            else if (job.status != 0)
                m_status = kBatchStepFailed;
        } else if (WIFSIGNALED(raw)) {
            const int sig = WTERMSIG(raw);
            if (sig == SIGINT) {
                m_interrupted = true;
            } else {
                m_status = kBatchStepFailed;
                // Queued rather than written, so it appears after the job's own output.
                job.pending.emplace_back(true, "plexo-batch: " + job.model + ": the run was killed by signal " +
                                                   std::to_string(sig) + " (" + strsignal(sig) + ")\n");
            }
        }
    }

    // Output of the first unshown job goes out at once; the others wait.
    void Emit(Job& job, bool toErr, std::string text)
    {
        // m_jobs[m_shown] is the job being shown now, so its output skips the queue; ShowInOrder
        // empties a job's queue as soon as m_shown reaches it, which keeps each job's text in
        // order.
        if (&job == &m_jobs[m_shown])
            Write(toErr, text);
        else
            job.pending.emplace_back(toErr, std::move(text));
    }

    void Write(bool toErr, const std::string& text)
    {
        // Flushed after each chunk so that the current job's output shows as it comes.
        std::ostream& stream = toErr ? m_err : m_out;
        stream.write(text.data(), static_cast<std::streamsize>(text.size()));
        stream.flush();
    }

    // Shows what waited, job by job, as far as the jobs have finished.
    void ShowInOrder()
    {
        // With jobs 0 and 2 finished and job 1 running, job 0 is completed, job 1's queue is
        // written and job 2 waits.
        while (m_shown < m_jobs.size()) {
            Job& job = m_jobs[m_shown];
            for (const auto& [toErr, text] : job.pending)
                Write(toErr, text);
            job.pending.clear();
            if (!job.finished)
                return;
            ++m_shown;
        }
    }

    std::vector<Job>& m_jobs;
    int m_parallel;
    std::ostream& m_out;
    std::ostream& m_err;
    std::size_t m_shown = 0;  // jobs whose output is all shown
    // Becomes kBatchStepFailed on a failed start, a nonzero exit other than 130, or a fatal signal
    // other than SIGINT; never reset.
    int m_status = kBatchOk;
    bool m_interrupted = false;
};

}  // namespace

// Only the first argument is checked; rfind with position 0 is a prefix test for "--jobs=N".
bool HasJobsOption(const std::vector<std::string>& args)
{
    return !args.empty() && (args[0] == "--jobs" || args[0].rfind("--jobs=", 0) == 0);
}

// runs is cleared first and filled only on success, so on failure it is empty.
bool SplitStepsByModel(const std::vector<std::string>& steps, std::vector<std::vector<std::string>>& runs,
                       std::string& error)
{
    runs.clear();
    std::vector<ParsedStep> parsed;
    if (!ParseBatchSteps(steps, parsed, error))
        return false;
    const std::string& first = parsed.front().command->name;
    if (!kListSteps.count(first)) {
        error = "with --jobs the first step must name the models (open-tri-mesh, load-model-with-patch, "
                "load-model-with-patch-seg, load-tri-seg, ptchidx, segidx or load-smp-pts), not '" +
                first + "'";
        return false;
    }
    for (std::size_t i = 1; i < parsed.size(); ++i) {
        const std::string why = PerModelProblem(parsed[i]);
        if (!why.empty()) {
            error = "with --jobs every later step must work on each model on its own: " + why +
                    " (run it without --jobs, after the per-model steps)";
            return false;
        }
    }
    // The first step's own words, less its files (the parser kept those).
    const std::vector<std::vector<std::string>> words = StepWords(steps);
    // head keeps the list step's name and its "--" option words, drops its files and stops at
    // "--"; with files a.off and b.off, "open-tri-mesh a.off b.off : map" gives "open-tri-mesh --
    // a.off : map" and "open-tri-mesh -- b.off : map".
    std::vector<std::string> head{words.front().front()};
    for (std::size_t i = 1; i < words.front().size(); ++i) {
        const std::string& word = words.front()[i];
        if (word == "--")
            break;
        // Words without a leading "--" are taken as files and dropped.
        if (word.size() > 2 && word.compare(0, 2, "--") == 0)
            head.push_back(word);
    }
    std::vector<std::string> tail;
    // Later steps' words are copied as given, each group preceded by ":".
    for (std::size_t g = 1; g < words.size(); ++g) {
        tail.push_back(":");
        tail.insert(tail.end(), words[g].begin(), words[g].end());
    }
    // One run per file in the parser's order; no files give no runs, and Run returns without
    // starting anything.
    for (const std::string& file : parsed.front().files) {
        std::vector<std::string> run = head;
        run.push_back("--");
        run.push_back(file);
        run.insert(run.end(), tail.begin(), tail.end());
        runs.push_back(std::move(run));
    }
    return true;
}

// args[0] must be a --jobs form, as HasJobsOption checks: "--jobs=8" reads the text after the
// 7-character prefix, and "--jobs 8" reads the next word.
int RunParallelBatchTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    int jobs = 0;
    std::size_t stepsStart = 1;
    bool valid;
    if (args[0] == "--jobs") {
        valid = args.size() > 1 && ParseJobs(args[1], jobs);
        stepsStart = 2;
    } else {
        valid = ParseJobs(args[0].substr(7), jobs);
    }
    if (!valid) {
        err << "plexo-batch: --jobs needs a number of parallel runs from 1 to 4096 (--jobs N)\n";
        return kBatchUsageError;
    }
    const std::vector<std::string> steps(args.begin() + static_cast<std::ptrdiff_t>(std::min(stepsStart, args.size())),
                                         args.end());
    std::vector<std::vector<std::string>> runs;
    std::string error;
    if (!SplitStepsByModel(steps, runs, error)) {
        err << "plexo-batch: " << error << '\n';
        return kBatchUsageError;
    }
    std::vector<Job> models(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // The model is the word after the first "--", where SplitStepsByModel placed the file.
        for (std::size_t w = 0; w + 1 < runs[i].size(); ++w)
            if (runs[i][w] == "--") {
                models[i].model = runs[i][w + 1];
                break;
            }
        models[i].args = std::move(runs[i]);
    }
    return Scheduler(models, jobs, out, err).Run();
}
