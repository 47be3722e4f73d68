#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/platform/prefs/TempFolder.h"

namespace wp {
namespace {

// Write number `j` of round `round`: even ones overwrite one counter, odd ones
// add a key of their own, cycling through the three types.
int32_t CounterValue(int round, uint32_t j) {
    return round * 1000000 + static_cast<int32_t>(j);
}
std::string OwnKey(int round, uint32_t j) {
    return "r" + std::to_string(round) + "." + std::to_string(j);
}

void DoWrite(PrefsStore& store, int round, uint32_t j) {
    if (j % 2 == 0) {
        store.SetInt("Counter", CounterValue(round, j));
        return;
    }
    switch (j / 2 % 3) {
        case 0:
            store.SetInt(OwnKey(round, j), static_cast<int32_t>(j) * 7);
            break;
        case 1:
            store.SetFloat(OwnKey(round, j), static_cast<float>(j) + 0.25f);
            break;
        default:
            store.SetString(OwnKey(round, j), "value " + std::to_string(j));
            break;
    }
}

void ExpectOwnKey(const PrefsStore& store, int round, uint32_t j) {
    const std::string key = OwnKey(round, j);
    switch (j / 2 % 3) {
        case 0:
            EXPECT_EQ(store.GetInt(key), static_cast<int32_t>(j) * 7) << key;
            break;
        case 1:
            EXPECT_EQ(store.GetFloat(key), static_cast<float>(j) + 0.25f) << key;
            break;
        default:
            EXPECT_EQ(store.GetString(key), "value " + std::to_string(j)) << key;
            break;
    }
}

// The child writes without end and reports each write that returned without
// an error line; the parent kills it at a random moment and checks that every
// reported write is in the file.
[[noreturn]] void RunWriter(const std::filesystem::path& file, int round, int reportFd) {
    std::atomic<bool> failed = false;
    Log::AddSink([&](const LogLine& line) {
        if (line.level == LogLevel::Error) failed = true;
    });
    PrefsStore store;
    if (!store.Open(file) || failed) _exit(2);
    for (uint32_t j = 0;; ++j) {
        DoWrite(store, round, j);
        if (failed) _exit(3);
        if (write(reportFd, &j, sizeof j) != sizeof j) _exit(4);
    }
}

TEST(PrefsStore, KilledWriterLosesNoAcknowledgedWrite) {
    test::TempFolder dir;
    const auto file = dir / "profile.db";
    std::mt19937 random(20240611);
    constexpr int kRounds = 24;

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const uint32_t killAfter = 1 + random() % 40;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunWriter(file, round, fds[1]);
        }
        close(fds[1]);

        std::vector<uint32_t> acknowledged;
        uint32_t j = 0;
        while (read(fds[0], &j, sizeof j) == sizeof j) {
            acknowledged.push_back(j);
            if (acknowledged.size() == killAfter) kill(child, SIGKILL);
        }
        close(fds[0]);  // end of file: the child is gone, every report it sent is in

        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, status " << status;
        ASSERT_GE(acknowledged.size(), killAfter);

        LogCapture log;
        PrefsStore store;
        ASSERT_TRUE(store.Open(file));
        EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
        uint32_t lastCounter = 0;
        for (uint32_t k : acknowledged) {
            if (k % 2 == 0)
                lastCounter = k;
            else
                ExpectOwnKey(store, round, k);
        }
        // The counter may hold a later write that was under way, never an earlier one.
        EXPECT_GE(store.GetInt("Counter"), CounterValue(round, lastCounter));
        EXPECT_LE(store.GetInt("Counter"), CounterValue(round, acknowledged.back() + 1));
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace wp
