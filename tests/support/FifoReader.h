// Reads a FIFO, for tests of programs that write into one.
#pragma once

#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// Reads a FIFO from before the save until its writer closes it. It is opened
// without waiting for a writer, and gives up after ten seconds, so a save that
// never writes into the FIFO fails the test instead of hanging it.
class FifoReader {
public:
    explicit FifoReader(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
        thread_ = std::thread([this] { ReadToEnd(); });
    }
    ~FifoReader()
    {
        if (thread_.joinable())
            thread_.join();
        ::close(fd_);
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    std::vector<std::uint8_t> Received()
    {
        thread_.join();
        return received_;
    }

private:
    void ReadToEnd()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        char buffer[4096];
        while (std::chrono::steady_clock::now() < end) {
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0)
                continue;
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got == 0)
                return;
            if (got > 0)
                received_.insert(received_.end(), buffer, buffer + got);
        }
    }

    int fd_;
    std::thread thread_;
    std::vector<std::uint8_t> received_;
};
