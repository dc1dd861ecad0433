/*
 * Keeps a single process-wide handler without locking; setting another replaces it and an empty
 * function removes it.
 */
#include "core/uSplashStatus.h"

namespace {
std::function<void(const QString &)> Handler;
} // namespace

void SetSplashStatusHandler(std::function<void(const QString &Text)> NewHandler)
{
    Handler = std::move(NewHandler);
}

void SplashStatus(const QString &Text)
{
    if (Handler)
        Handler(Text);
}
