#pragma once
// How long work tells its front end how far it has got, and learns that the
// user wants it to stop. The engine knows only this interface; the window
// shows a progress bar with a Cancel button, the batch tool one updating line
// on a terminal and Ctrl+C, the Python module a callback.
//
// A front end installs a Listener with Progress::Scope on the thread that
// runs a command. Engine code describes its work with Progress::Task (a
// named stage of a known number of units) and, for commands that go model by
// model, Progress::ModelStep. Reports reach the listener at most every
// 50 ms. Without a listener every call here costs next to nothing and
// nothing is ever cancelled.
//
// Cancelling: the command's thread calls Task::Checkpoint (or
// ThrowIfCancelled) between steps of work, at least every 0.1 s; it throws
// Progress::Cancelled, which the workbench command catches, leaving the
// models as they were and every file either whole or not written. Worker
// threads only ask CancelRequested() and stop early; the thread that started
// them then throws. Threads that do work for a command carry its listener
// with Progress::Adopt(Progress::CurrentContext()).

#include <atomic>
#include <exception>
#include <string>

namespace Progress {

class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

// What a front end is told.
struct Report {
    std::string stage;     // what runs now ("distance matrix"); empty before any task
    std::string model;     // the model it runs on (a file name), or empty
    int modelIndex = 0;    // 1-based position of that model among modelCount
    int modelCount = 0;    // 0 when the command does not go model by model
    double fraction = -1;  // of the stage done, in [0, 1]; negative when unknown
};

// Implemented by a front end. Both functions may be called from any thread
// that works for the command, so they must be thread-safe and quick.
class Listener {
public:
    virtual ~Listener() = default;
    virtual void Update(const Report& report) = 0;
    virtual bool CancelRequested() = 0;
};

class Channel;

// The listener of the current thread's work, to hand to worker threads.
class Context {
public:
    Context() = default;

private:
    friend Context CurrentContext();
    friend class Adopt;
    Channel* m_channel = nullptr;
};

Context CurrentContext();

// Sends the progress of work started on this thread to `listener` while the
// object lives. Scopes nest (the inner one wins until it ends).
class Scope {
public:
    explicit Scope(Listener& listener);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    Channel* m_channel;
    Channel* m_previous;
};

// Makes a worker thread report to (and poll) the listener of `context`.
class Adopt {
public:
    explicit Adopt(const Context& context);
    ~Adopt();
    Adopt(const Adopt&) = delete;
    Adopt& operator=(const Adopt&) = delete;

private:
    Channel* m_previous;
};

// Model `index` (1-based) of `count`, named `name`, for the reports made
// while the object lives.
class ModelStep {
public:
    ModelStep(int index, int count, const std::string& name);
    ~ModelStep();
    ModelStep(const ModelStep&) = delete;
    ModelStep& operator=(const ModelStep&) = delete;

private:
    Channel* m_channel;
    std::string m_previousModel;
    int m_previousIndex = 0;
    int m_previousCount = 0;
};

// A named stage of `totalUnits` units of work. Created and destroyed on the
// command's thread; Advance and CancelRequested may be called from any
// thread. Tasks nest: the innermost one is reported, and the outer one is
// reported again once it ends.
class Task {
public:
    Task(const std::string& stage, double totalUnits);
    ~Task();
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    // Adds `units` done (thread-safe) and reports when 50 ms have passed.
    void Advance(double units = 1);
    // Sets the units done so far.
    void Set(double doneUnits);
    bool CancelRequested() const;
    // Throws Cancelled when the user asked to stop.
    void Checkpoint() const;

private:
    void MaybeReport();

    Channel* m_channel;
    std::string m_stage;
    double m_total;
    std::atomic<double> m_done{0};
    std::string m_previousStage;
    double m_previousFraction = -1;
};

// Whether the current thread's listener asks to stop (false without one).
bool CancelRequested();
// Throws Cancelled when CancelRequested().
void ThrowIfCancelled();

}  // namespace Progress
