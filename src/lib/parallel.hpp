// Pure work shared out over a few threads of this process: the machine's cores, at most eight a call,
// on threads kept from call to call.
#pragma once

#include <cstddef>
#include <functional>

namespace tovik {

// Threads for `items` pieces of work, a thread being worth starting for `per_thread` of them; at
// least one (this thread).
unsigned worker_count(std::size_t items, std::size_t per_thread);

// Runs work() on `threads` threads, this one among them, and waits for all of them; the first
// exception thrown on any is rethrown here. Fewer run when the system gives no more threads.
void run_on_threads(unsigned threads, const std::function<void()>& work);

// The chunks of `per_chunk` items that `items` make (the last may be short).
std::size_t chunk_count(std::size_t items, std::size_t per_chunk);

// Runs work(begin, end, chunk) for each chunk of `per_chunk` of the items [0, items), the chunks
// taken in turn by worker_count(items, per_chunk) threads, this one among them; the first
// exception thrown on any is rethrown here.
void run_in_chunks(std::size_t items, std::size_t per_chunk,
                   const std::function<void(std::size_t begin, std::size_t end, std::size_t chunk)>& work);

// Runs first() and second() at once, on this thread and one more (one after the other when the
// system gives no more), and waits for both; the first exception thrown is rethrown here.
void run_side_by_side(const std::function<void()>& first, const std::function<void()>& second);

}  // namespace tovik
