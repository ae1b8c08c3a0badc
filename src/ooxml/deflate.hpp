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

struct libdeflate_compressor;

namespace quinzenas::ooxml {

// A part's content deflated as a zip entry stores it: the raw deflate stream, with the CRC-32
// and the size of what it inflates to.
struct Deflated {
    std::string bytes;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
};

// Largest part we deflate; it is also the largest entry we read back.
inline constexpr std::size_t MAX_PART_BYTES = std::size_t{512} << 20;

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

// One part handed to the pool; `result` is filled by a worker.
struct DeflateJob {
    std::string name;
    std::string text;
    std::shared_ptr<Deflated> result;
};

// Workers that deflate parts while the caller goes on making the next ones. Parts wait in a
// queue of at most `max_queued` (one per worker), so that little uncompressed text is held at a
// time: `submit` blocks while it is full. The first failure of a worker stops the pool; it is
// rethrown on the caller's thread by the next `submit` or by `wait_all`. The destructor stops
// and joins every worker, whatever happened. `fn` compresses a part; deflate_part when empty.
struct DeflatePool {
    explicit DeflatePool(std::size_t workers = default_workers(), DeflateFn fn = {});
    ~DeflatePool();
    DeflatePool(const DeflatePool&) = delete;
    DeflatePool& operator=(const DeflatePool&) = delete;

    // Queues the part's text and returns where its compressed form will be once `wait_all` has
    // returned; the text is freed as soon as it is compressed.
    std::shared_ptr<const Deflated> submit(std::string name, std::string text);

    // Waits until every queued part is compressed; rethrows the first failure.
    void wait_all();

    // The room of a part's text that has been compressed, empty, to write the next part into
    // (an empty string when there is none): the text of every part then lies in a few buffers
    // used again and again, instead of fresh memory between the compressed parts.
    std::string take_buffer();

    // hardware_concurrency(), at least one.
    static std::size_t default_workers();

    const std::size_t max_queued;

  private:
    void work();             // each worker keeps its own Deflater
    void rethrow_failure();  // with `mutex_` held

    DeflateFn fn_;
    std::mutex mutex_;
    std::condition_variable has_job_;   // a job queued, or the pool stops
    std::condition_variable has_room_;  // the queue shrank, a job ended, or a failure
    std::deque<DeflateJob> queue_;
    std::vector<std::string> spare_;  // texts compressed, kept for their room
    std::size_t busy_ = 0;            // jobs taken by workers, not yet done
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> threads_;
};

}  // namespace quinzenas::ooxml
