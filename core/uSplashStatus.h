#pragma once
// Status lines for the splash window. The splash window installs the handler while it is
// visible; without one, SplashStatus does nothing.

#include <functional>

#include <QString>

void SetSplashStatusHandler(std::function<void(const QString &Text)> Handler);
void SplashStatus(const QString &Text);
