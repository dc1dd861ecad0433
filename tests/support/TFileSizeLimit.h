#pragma once
// A disk that fills up, in-process: while the object lives no file of the process can grow
// beyond Bytes, a write past it failing with EFBIG (SIGXFSZ ignored). Both are restored after.

#include <signal.h>
#include <sys/resource.h>

namespace krvtest {

class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t Bytes)
    {
        FOldHandler = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &FOldLimit);
        const rlimit limit{Bytes, FOldLimit.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &FOldLimit);
        ::signal(SIGXFSZ, FOldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

private:
    rlimit FOldLimit{};
    sighandler_t FOldHandler = SIG_DFL;
};

} // namespace krvtest
