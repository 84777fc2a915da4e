#include "lib/parallel.hpp"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace tovik {
namespace {

constexpr unsigned kMaxThreads = 8;
// Nested work (rows checked beside scripts translated) asks for more than one call's threads.
constexpr std::size_t kKeptIdle = 32;

// Threads kept between calls: a new thread's stack is mapped and faulted in, which costs about a
// quarter of a millisecond here, as much as many calls' share of work. A piece of work goes to an
// idle thread, or to a new one when none is idle, so nested calls never wait for each other.
class KeptThreads {
   public:
    static KeptThreads& get() {
        // Never destroyed: idle threads wait on it until the process ends.
        static KeptThreads* const threads = [] {
            auto* made = new KeptThreads;
            // A child of fork() has none of its parent's threads.
            ::pthread_atfork(nullptr, nullptr, [] { get().forget_all(); });
            return made;
        }();
        return *threads;
    }

    // Runs `task` on another thread; false when the system gives no more threads.
    bool start(std::function<void()> task) {
        std::unique_lock<std::mutex> hold(lock_);
        if (!idle_.empty()) {
            Worker* worker = idle_.back();
            idle_.pop_back();
            hold.unlock();
            std::lock_guard<std::mutex> hold_worker(worker->lock);
            worker->task = std::move(task);
            worker->woken.notify_one();
            return true;
        }
        hold.unlock();
        auto* worker = new Worker;
        worker->task = std::move(task);
        try {
            std::thread([this, worker] { serve(worker); }).detach();
        } catch (const std::system_error&) {
            delete worker;
            return false;
        }
        return true;
    }

   private:
    struct Worker {
        std::mutex lock;
        std::condition_variable woken;
        std::function<void()> task;
    };

    void serve(Worker* worker) {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> hold(worker->lock);
                worker->woken.wait(hold, [&] { return static_cast<bool>(worker->task); });
                task = std::move(worker->task);
                worker->task = nullptr;
            }
            task();
            task = nullptr;  // what it holds goes before the thread is handed out again
            std::lock_guard<std::mutex> hold(lock_);
            if (idle_.size() >= kKeptIdle) break;
            idle_.push_back(worker);
        }
        delete worker;
    }

    void forget_all() {
        // The lock may have been held by a thread the child does not have.
        new (&lock_) std::mutex;
        idle_.clear();
    }

    std::mutex lock_;
    std::vector<Worker*> idle_;
};

// Counts the pieces of work still running; the caller waits until none is.
class Running {
   public:
    void add() {
        std::lock_guard<std::mutex> hold(lock_);
        ++count_;
    }
    void done() {
        // Notified under the lock: the waiter cannot return, and take this away, before it is.
        std::lock_guard<std::mutex> hold(lock_);
        if (--count_ == 0) ended_.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> hold(lock_);
        ended_.wait(hold, [&] { return count_ == 0; });
    }

   private:
    std::mutex lock_;
    std::condition_variable ended_;
    unsigned count_ = 0;
};

}  // namespace

unsigned worker_count(std::size_t items, std::size_t per_thread) {
    const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    return static_cast<unsigned>(
        std::clamp<std::size_t>(items / std::max<std::size_t>(per_thread, 1), 1, cores));
}

void run_on_threads(unsigned threads, const std::function<void()>& work) {
    std::exception_ptr failure;
    std::mutex failure_lock;
    auto guarded = [&] {
        try {
            work();
        } catch (...) {
            std::lock_guard<std::mutex> hold(failure_lock);
            if (!failure) failure = std::current_exception();
        }
    };
    Running running;
    for (unsigned t = 1; t < threads; ++t) {
        running.add();
        if (!KeptThreads::get().start([&] {
                guarded();
                running.done();
            })) {
            running.done();
            break;  // the threads started and this one do the rest
        }
    }
    guarded();
    running.wait();
    if (failure) std::rethrow_exception(failure);
}

std::size_t chunk_count(std::size_t items, std::size_t per_chunk) {
    per_chunk = std::max<std::size_t>(per_chunk, 1);
    return (items + per_chunk - 1) / per_chunk;
}

void run_in_chunks(std::size_t items, std::size_t per_chunk,
                   const std::function<void(std::size_t begin, std::size_t end, std::size_t chunk)>& work) {
    per_chunk = std::max<std::size_t>(per_chunk, 1);
    const std::size_t chunks = chunk_count(items, per_chunk);
    std::atomic<std::size_t> next{0};
    run_on_threads(worker_count(items, per_chunk), [&] {
        for (std::size_t chunk = next++; chunk < chunks; chunk = next++)
            work(chunk * per_chunk, std::min(items, (chunk + 1) * per_chunk), chunk);
    });
}

void run_side_by_side(const std::function<void()>& first, const std::function<void()>& second) {
    std::atomic<int> next{0};
    run_on_threads(2, [&] {
        for (int task = next++; task < 2; task = next++) (task == 0 ? first : second)();
    });
}

}  // namespace tovik
