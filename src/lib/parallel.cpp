#include "lib/parallel.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tovik {
namespace {

constexpr unsigned kMaxThreads = 8;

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
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(guarded);
        } catch (const std::system_error&) {
            break;  // the threads started and this one do the rest
        }
    }
    guarded();
    for (std::thread& thread : pool) thread.join();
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
