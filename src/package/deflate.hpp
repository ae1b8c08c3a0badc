#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "package/limits.hpp"

struct libdeflate_compressor;

namespace quinzenas::package {

// A part's content deflated as a zip entry stores it: the raw deflate stream, with the CRC-32
// and the size of what it inflates to.
struct Deflated {
    std::string bytes;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
};

// The deflate level of every new or edited part: the usual level, which zip tools also take.
inline constexpr int DEFLATE_LEVEL = 6;

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const;
};

// A compressor and its output buffer, kept from one part to the next by one thread. The buffer
// is left uninitialised: only what a part compresses to is ever written into it.
struct Deflater {
    std::unique_ptr<libdeflate_compressor, CompressorFree> compressor;
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
};

// Deflates `data` (the content of the part `name`) at DEFLATE_LEVEL with `d`. Throws
// std::runtime_error when it is over `limit` bytes or the compressor fails.
Deflated deflate_part(Deflater& d, std::string_view data, const std::string& name,
                      std::size_t limit = MAX_PART_BYTES);

// The same with a compressor of its own.
Deflated deflate_part(std::string_view data, const std::string& name,
                      std::size_t limit = MAX_PART_BYTES);

// What the workers may call to compress a part instead of deflate_part: tests put a failing one
// in its place.
using DeflateFn = std::function<Deflated(std::string_view data, const std::string& name)>;

// What writes a part's content into `out` (empty) on the worker that then compresses it, so that
// the making of large parts is shared out too. It must own what it reads, or read only what
// outlives the pool and is not changed meanwhile.
using PartWriter = std::function<void(std::string& out)>;

// One part handed to the pool: its content made beforehand, or what writes it. `result` is
// filled by a worker.
struct DeflateJob {
    std::string name;
    std::string text;
    PartWriter write;
    std::shared_ptr<Deflated> result;
};

// Workers that make and deflate parts while the caller goes on preparing the next ones. Parts
// wait in a queue of at most `max_queued` (one per worker), so that little is held at a time:
// `submit` blocks while it is full. Each worker writes the parts it makes into one buffer of its
// own and compresses them through another, both kept from part to part and grown only past the
// largest part so far: a part is not written into memory fresh from the system. The first failure
// of a worker stops the pool; it is rethrown on the caller's thread by the next `submit` or by
// `wait_all`. The destructor stops and joins every worker, whatever happened. `fn` compresses a
// part; deflate_part when empty.
struct DeflatePool {
    explicit DeflatePool(std::size_t workers = default_workers(), DeflateFn fn = {});
    ~DeflatePool();
    DeflatePool(const DeflatePool&) = delete;
    DeflatePool& operator=(const DeflatePool&) = delete;

    // Queues the part's content, or what writes it, and returns where its compressed form will
    // be once `wait_all` has returned; the content is freed as soon as it is compressed.
    std::shared_ptr<const Deflated> submit(std::string name, std::string text);
    std::shared_ptr<const Deflated> submit(std::string name, PartWriter write);

    // Waits until every queued part is compressed; rethrows the first failure.
    void wait_all();

    // hardware_concurrency(), at least one.
    static std::size_t default_workers();

    const std::size_t max_queued;

  private:
    void work();             // each worker keeps its own Deflater and text buffer
    void rethrow_failure();  // with `mutex_` held
    std::shared_ptr<const Deflated> enqueue(DeflateJob job);

    DeflateFn fn_;
    std::mutex mutex_;
    std::condition_variable has_job_;   // a job queued, or the pool stops
    std::condition_variable has_room_;  // the queue shrank, a job ended, or a failure
    std::deque<DeflateJob> queue_;
    std::size_t busy_ = 0;  // jobs taken by workers, not yet done
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> threads_;
};

}  // namespace quinzenas::package
