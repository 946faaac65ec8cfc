#include "app/RenderService.h"

#include "core/KeySet.h"
#include "core/Renderer.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <set>

namespace tessul {

namespace {

using Result = std::map<Velocity, std::vector<std::vector<float>>>;

Result renderJob(const RenderService::Job& job, const SampleSource& library) {
    if (!job.release) {
        return Renderer::renderAll(job.job, library, 1);
    }
    const std::int64_t variants = std::clamp<std::int64_t>(job.job.sound.variations, 1, 8);
    Result result;
    auto& medium = result[Velocity::medium];
    for (std::int64_t v = 0; v < variants; ++v) {
        medium.push_back(Renderer::render(job.job, Velocity::medium, v, library, 1));
    }
    return result;
}

} // namespace

RenderService::RenderService(QObject* parent) : QObject(parent) {
    debounce_.setSingleShot(true);
    connect(&debounce_, &QTimer::timeout, this, &RenderService::fire);
    worker_ = std::thread([this] { work(); });
    pthread_setname_np(worker_.native_handle(), "tessul.render");
}

RenderService::~RenderService() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queued_.reset();
    }
    wake_.notify_all();
    worker_.join();
}

void RenderService::render(Board board, const SampleSource& library, double delay, Done done) {
    debounce_.stop();
    const std::uint64_t number = ++generation_;
    pending_ = Request{std::move(board), &library, std::move(done), number};
    debounce_.start(static_cast<int>(std::max(0.0, delay) * 1000.0 + 0.5));
}

void RenderService::fire() {
    if (!pending_) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // A request still waiting behind the running build is stale already.
        queued_ = std::move(pending_);
    }
    pending_.reset();
    wake_.notify_one();
}

void RenderService::work() {
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || queued_.has_value(); });
            if (stopping_) {
                return;
            }
            request = std::move(*queued_);
            queued_.reset();
        }
        const auto start = std::chrono::steady_clock::now();
        auto bank =
            std::make_shared<std::unique_ptr<VoiceBank>>(build(request.board, *request.library));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        QMetaObject::invokeMethod(
            this,
            [this, number = request.number, bank, seconds, done = std::move(request.done)] {
                deliver(number, bank, seconds, done);
            },
            Qt::QueuedConnection);
    }
}

void RenderService::deliver(std::uint64_t number, std::shared_ptr<std::unique_ptr<VoiceBank>> bank,
                            double seconds, Done done) {
    if (number == generation_ && done) {
        done(std::move(*bank), seconds);
    }
}

std::vector<RenderService::Job> RenderService::jobs(const Board& board) {
    std::set<std::string> stabilised;
    for (std::int64_t code : KeySet::stabilised()) {
        if (const auto resolved = board.resolve(code)) {
            stabilised.insert(resolved->sound.id);
        }
    }
    std::vector<Job> out;
    for (const SoundSpec& sound : board.sounds) {
        out.push_back({sound.id, RenderJob(sound, board, false, false), false});
        if (stabilised.contains(sound.id)) {
            out.push_back({sound.id, RenderJob(sound, board, true, false), false});
        }
        if (sound.release) {
            out.push_back({sound.id, RenderJob(sound, board, false, true), true});
        }
    }
    return out;
}

std::unique_ptr<VoiceBank> RenderService::build(const Board& board, const SampleSource& library) {
    const std::vector<Job> all = jobs(board);
    // Each task writes only its own slot, and the joins publish them all.
    std::vector<Result> results(all.size());
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t i = next++; i < all.size(); i = next++) {
            results[i] = renderJob(all[i], library);
        }
    };
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < std::min(cores, all.size()); ++t) {
        pool.emplace_back(worker);
    }
    worker();
    for (auto& t : pool) {
        t.join();
    }

    auto bank = std::make_unique<VoiceBank>();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Job& job = all[i];
        if (job.release) {
            const auto medium = results[i].find(Velocity::medium);
            bank->add(VoiceBank::releaseKey(job.key), medium != results[i].end()
                                                          ? medium->second
                                                          : std::vector<std::vector<float>>{});
            continue;
        }
        for (const auto& [velocity, buffers] : results[i]) {
            bank->add(VoiceBank::key(job.key, job.job.stabs.has_value(), velocity), buffers);
        }
    }
    return bank;
}

} // namespace tessul
