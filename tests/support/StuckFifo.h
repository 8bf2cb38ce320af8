// A FIFO that no program writes, for tests of programs that must not wait on
// one.
#pragma once

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Makes the FIFO. A program that opens it anyway would wait forever, so after
// release a writer keeps opening and closing it: a waiting open returns and
// its reads end at once. The program then gets through late, and the test
// fails on its time instead of hanging.
class StuckFifo {
public:
    explicit StuckFifo(std::string path, std::chrono::milliseconds release = std::chrono::seconds(3))
        : path_(std::move(path)), release_(release)
    {
        ::mkfifo(path_.c_str(), 0644);
        thread_ = std::thread([this] { Release(); });
    }
    ~StuckFifo()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        stopped_.notify_all();
        thread_.join();
    }
    StuckFifo(const StuckFifo&) = delete;
    StuckFifo& operator=(const StuckFifo&) = delete;

    const std::string& Path() const { return path_; }

private:
    void Release()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (stopped_.wait_for(lock, release_, [this] { return stop_; }))
            return;
        // Opening for writing without waiting succeeds only while a reader waits.
        while (!stopped_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stop_; })) {
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
    }

    std::string path_;
    std::chrono::milliseconds release_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::thread thread_;
};
