#include "core/BoardRender.h"

#include "core/KeySet.h"
#include "core/Limits.h"
#include "core/Renderer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace tessul::BoardRender {

namespace {

// One pool of the bank: the variants of one task at one velocity.
struct Pool {
    std::size_t job = 0;
    Velocity velocity = Velocity::medium;
    std::string key;
    std::vector<std::vector<float>> strokes; // a slot per variant
};

// Render threads that outlive a build: a build starts no threads then, and each
// worker still has the memory of its last strokes. One build at a time uses them; a
// build that finds them busy starts threads of its own.
class Workers {
public:
    static Workers& shared() {
        static Workers workers;
        return workers;
    }

    ~Workers() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) {
            t.join();
        }
    }

    // Runs `task` on `helpers` workers and on the calling thread, and returns when all
    // of them are done; false, having run nothing, when another build has the workers.
    bool run(std::size_t helpers, const std::function<void()>& task) {
        std::unique_lock busy(busy_, std::try_to_lock);
        if (!busy) {
            return false;
        }
        {
            std::lock_guard lock(mutex_);
            while (threads_.size() < helpers) {
                threads_.emplace_back([this, index = threads_.size()] { loop(index); });
            }
            task_ = &task;
            wanted_ = helpers;
            running_ = helpers;
            ++round_;
        }
        wake_.notify_all();
        task();
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return running_ == 0; });
        task_ = nullptr;
        return true;
    }

private:
    void loop(std::size_t index) {
        std::uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
            if (stopping_) {
                return;
            }
            seen = round_;
            if (index >= wanted_) {
                continue;
            }
            const std::function<void()>* task = task_;
            lock.unlock();
            (*task)();
            lock.lock();
            if (--running_ == 0) {
                done_.notify_one();
            }
        }
    }

    std::mutex busy_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> threads_;
    const std::function<void()>* task_ = nullptr;
    std::size_t wanted_ = 0;
    std::size_t running_ = 0;
    std::uint64_t round_ = 0;
    bool stopping_ = false;
};

bool playable(const std::vector<std::vector<float>>& strokes) {
    // The bank keeps only buffers the sampler can interpolate in.
    return std::any_of(strokes.begin(), strokes.end(),
                       [](const std::vector<float>& s) { return s.size() >= 2; });
}

// The variants a pool of a task holds.
std::size_t variants(std::int64_t variations, bool release) {
    return static_cast<std::size_t>(std::clamp<std::int64_t>(
        variations, 1, release ? releaseVariants : Limits::variationsPerSound));
}

// The ids of the sounds that stabilised keys play.
std::set<std::string> stabilisedSounds(const Board& board) {
    std::set<std::string> out;
    for (std::int64_t code : KeySet::stabilised()) {
        if (const auto resolved = board.resolveKey(code)) {
            out.insert(resolved->sound->id);
        }
    }
    return out;
}

} // namespace

std::vector<Job> jobs(const Board& board) {
    const std::set<std::string> stabilised = stabilisedSounds(board);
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

std::size_t strokes(const Board& board) {
    const std::set<std::string> stabilised = stabilisedSounds(board);
    const std::size_t velocities = allCases<Velocity>().size();
    std::size_t out = 0;
    for (const SoundSpec& sound : board.sounds) {
        const std::size_t presses = (stabilised.contains(sound.id) ? 2 : 1) * velocities;
        out += presses * variants(sound.variations, false);
        if (sound.release) {
            out += variants(sound.variations, true);
        }
    }
    return out;
}

std::unique_ptr<VoiceBank> build(const Board& board, const SampleSource& library,
                                 unsigned threads) {
    const std::vector<Job> all = jobs(board);

    // Pools in the order the bank is filled, and every stroke of them in that order,
    // so that the workers finish pools roughly one after another.
    std::vector<Pool> pools;
    for (std::size_t j = 0; j < all.size(); ++j) {
        const Job& job = all[j];
        const std::int64_t variations = job.job.sound.variations;
        if (job.release) {
            pools.push_back({j, Velocity::medium, VoiceBank::releaseKey(job.key), {}});
            pools.back().strokes.resize(variants(variations, true));
            continue;
        }
        for (Velocity velocity : allCases<Velocity>()) {
            pools.push_back(
                {j, velocity, VoiceBank::key(job.key, job.job.stabs.has_value(), velocity), {}});
            pools.back().strokes.resize(variants(variations, false));
        }
    }
    // A job's chain is worked out once for all its strokes.
    std::vector<Renderer::Effective> effects;
    effects.reserve(all.size());
    for (const Job& job : all) {
        effects.push_back(Renderer::effective(job.job));
    }
    // Strokes still to render per pool.
    std::vector<std::atomic<std::int64_t>> left(pools.size());
    for (std::size_t p = 0; p < pools.size(); ++p) {
        left[p].store(std::ssize(pools[p].strokes), std::memory_order_relaxed);
    }
    struct Stroke {
        std::size_t pool;
        std::int64_t variant;
    };
    std::vector<Stroke> strokes;
    for (std::size_t p = 0; p < pools.size(); ++p) {
        for (std::int64_t v = 0; v < std::ssize(pools[p].strokes); ++v) {
            strokes.push_back({p, v});
        }
    }

    // A finished pool is kept unless a later task fills the same key (two sounds with
    // one id): as when pools are added in task order, the last playable one wins.
    std::mutex keptLock;
    std::map<std::string, std::size_t> winner; // key -> the pool kept for it
    const auto finish = [&](std::size_t p) {
        Pool& pool = pools[p];
        if (!playable(pool.strokes)) {
            pool.strokes.clear();
            return;
        }
        std::lock_guard guard(keptLock);
        const auto it = winner.find(pool.key);
        if (it != winner.end() && it->second > p) {
            pool.strokes.clear();
            return;
        }
        if (it != winner.end()) {
            pools[it->second].strokes.clear();
        }
        winner[pool.key] = p;
    };

    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t i = next++; i < strokes.size(); i = next++) {
            const Stroke& s = strokes[i];
            Pool& pool = pools[s.pool];
            pool.strokes[static_cast<std::size_t>(s.variant)] = Renderer::render(
                all[pool.job].job, effects[pool.job], pool.velocity, s.variant, library, 1);
            // The last stroke of a pool finishes it; the decrement orders the other
            // workers' slots before it.
            if (left[s.pool].fetch_sub(1, std::memory_order_acq_rel) == 1) {
                finish(s.pool);
            }
        }
    };
    const std::size_t cores =
        threads > 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
    const std::size_t helpers = std::min(cores, std::max<std::size_t>(1, strokes.size())) - 1;
    const std::function<void()> task = worker;
    if (helpers == 0) {
        worker();
    } else if (!Workers::shared().run(helpers, task)) {
        std::vector<std::thread> own;
        for (std::size_t t = 0; t < helpers; ++t) {
            own.emplace_back(worker);
        }
        worker();
        for (auto& t : own) {
            t.join();
        }
    }

    auto bank = std::make_unique<VoiceBank>();
    for (const auto& [key, p] : winner) {
        bank->add(key, std::move(pools[p].strokes));
    }
    return bank;
}

} // namespace tessul::BoardRender
