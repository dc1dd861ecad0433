#pragma once
// A guard against a step that never returns: unless it is destroyed within its time, it ends
// the test program with the step's name, so that a hang fails the test instead of holding
// the run. Not a timing: give it many times what the step needs.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <QtGlobal>

namespace {

class TWatchdog
{
public:
    TWatchdog(std::string Step, std::chrono::seconds Limit)
        : FThread([this, Step = std::move(Step), Limit] {
              std::unique_lock lock(FMutex);
              if (!FDone.wait_for(lock, Limit, [this] { return FReturned; }))
                  qFatal("%s did not return within %lld s", Step.c_str(), static_cast<long long>(Limit.count()));
          })
    {
    }

    ~TWatchdog()
    {
        {
            const std::lock_guard lock(FMutex);
            FReturned = true;
        }
        FDone.notify_one();
        FThread.join();
    }

    TWatchdog(const TWatchdog &) = delete;
    TWatchdog &operator=(const TWatchdog &) = delete;

private:
    std::mutex FMutex;
    std::condition_variable FDone;
    bool FReturned = false;
    std::thread FThread; // last: it starts once the members it waits on are made
};

} // namespace
