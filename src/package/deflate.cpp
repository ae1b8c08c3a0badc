/*
 * Deflates part content for zip entries with libdeflate, either alone or through a pool of worker
 * threads. `deflate_part` sizes its output by the compressor's own bound and reuses a Deflater's
 * buffer. The pool's workers share one queue guarded by `mutex_`. `has_job_` wakes workers, and
 * `has_room_` wakes a caller blocked in `enqueue` or `wait_all`. A worker's exception is stored
 * once, stops the pool and clears the queue; the caller's next `enqueue` or `wait_all` rethrows
 * it.
 */
#include "package/deflate.hpp"

#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace quinzenas::package {

void CompressorFree::operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }

Deflated deflate_part(Deflater& d, std::string_view data, const std::string& name,
                      std::size_t limit) {
    // The size is checked before anything is allocated, so an oversized part costs no compressor
    // or buffer.
    if (data.size() > limit) {
        throw std::runtime_error("parte grande demais para gravar: " + name + " (" +
                                 std::to_string(data.size()) + " bytes)");
    }
    // The compressor is created on first use and kept in the Deflater; a null result means the
    // allocation failed.
    if (!d.compressor) d.compressor.reset(libdeflate_alloc_compressor(DEFLATE_LEVEL));
    if (!d.compressor) throw std::runtime_error("sem memoria para comprimir " + name);
    // The bound is the largest output possible for this input size, so a buffer this big always
    // has room.
    const std::size_t bound = libdeflate_deflate_compress_bound(d.compressor.get(), data.size());
    if (d.capacity < bound) {
        // For example, with a capacity of 100 KiB, a bound of 150 KiB grows the buffer to 200 KiB,
        // and a bound of 300 KiB grows it to 300 KiB.
        const std::size_t grown = std::max(bound, d.capacity * 2);
        d.buffer.reset();  // freed before the larger one is taken
        d.buffer = std::make_unique_for_overwrite<char[]>(grown);
        d.capacity = grown;
    }
    const std::size_t n = libdeflate_deflate_compress(d.compressor.get(), data.data(), data.size(),
                                                      d.buffer.get(), d.capacity);
    // libdeflate returns 0 when the output does not fit the space given.
    if (n == 0) throw std::runtime_error("falha ao comprimir " + name);
    Deflated out;
    out.bytes.assign(d.buffer.get(), n);
    // The CRC is of the uncompressed data, starting from 0, as a zip entry records it.
    out.crc = libdeflate_crc32(0, data.data(), data.size());
    out.size = data.size();
    return out;
}

Deflated deflate_part(std::string_view data, const std::string& name, std::size_t limit) {
    Deflater d;
    return deflate_part(d, data, name, limit);
}

std::size_t DeflatePool::default_workers() {
    const unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency returns 0 when the count is unknown.
    return n > 0 ? n : 1;
}

DeflatePool::DeflatePool(std::size_t workers, DeflateFn fn)
    : max_queued(std::max<std::size_t>(workers, 1)), fn_(std::move(fn)) {
    // If starting a thread throws, the threads already running are stopped and joined first,
    // because destroying a joinable std::thread calls std::terminate.
    try {
        for (std::size_t i = 0; i < std::max<std::size_t>(workers, 1); ++i) {
            threads_.emplace_back([this] { work(); });
        }
    } catch (...) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        has_job_.notify_all();
        for (std::thread& t : threads_) t.join();
        throw;
    }
}

DeflatePool::~DeflatePool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Queued jobs are dropped; a job being run finishes, and then its worker sees `stopping_`
        // and returns.
        queue_.clear();
    }
    has_job_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void DeflatePool::work() {
    Deflater deflater;
    std::string buffer;
    std::unique_lock lock(mutex_);
    for (;;) {
        has_job_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        // The stop is checked before the queue, so no queued job starts after a stop.
        if (stopping_) return;
        DeflateJob job = std::move(queue_.front());
        queue_.pop_front();
        // The job is counted before unlocking, so `wait_all` never sees an empty queue and no busy
        // worker while a job runs.
        ++busy_;
        lock.unlock();
        has_room_.notify_one();
        std::exception_ptr failure;
        try {
            std::string_view content = job.text;
            // With a writer, the content is made in the worker's reused buffer; otherwise the
            // job's own text is compressed.
            if (job.write) {
                buffer.clear();
                job.write(buffer);
                content = buffer;
            }
            *job.result = fn_ ? fn_(content, job.name) : deflate_part(deflater, content, job.name);
        } catch (...) {
            failure = std::current_exception();
        }
        job = DeflateJob();  // its content and what made it, freed outside the lock
        lock.lock();
        --busy_;
        // Only the first failure is kept. Clearing the queue and waking idle workers makes them
        // exit.
        if (failure && !failure_) {
            failure_ = failure;
            stopping_ = true;
            queue_.clear();
            has_job_.notify_all();
        }
        // Both blocked callers of `enqueue` and `wait_all` wait on this variable, hence
        // notify_all.
        has_room_.notify_all();
    }
}

void DeflatePool::rethrow_failure() {
    if (failure_) std::rethrow_exception(failure_);
}

std::shared_ptr<const Deflated> DeflatePool::submit(std::string name, std::string text) {
    return enqueue(DeflateJob{std::move(name), std::move(text), {}, {}});
}

std::shared_ptr<const Deflated> DeflatePool::submit(std::string name, PartWriter write) {
    return enqueue(DeflateJob{std::move(name), {}, std::move(write), {}});
}

std::shared_ptr<const Deflated> DeflatePool::enqueue(DeflateJob job) {
    auto result = std::make_shared<Deflated>();
    job.result = result;
    std::unique_lock lock(mutex_);
    // A failure also ends the wait, so a caller never blocks forever on a pool whose workers have
    // stopped.
    has_room_.wait(lock, [&] { return failure_ || queue_.size() < max_queued; });
    rethrow_failure();
    queue_.push_back(std::move(job));
    lock.unlock();
    has_job_.notify_one();
    return result;
}

void DeflatePool::wait_all() {
    std::unique_lock lock(mutex_);
    // The wait is done once nothing is queued and no worker holds a job, or once a worker has
    // failed.
    has_room_.wait(lock, [&] { return failure_ || (queue_.empty() && busy_ == 0); });
    rethrow_failure();
}

}  // namespace quinzenas::package
