#pragma once

// The busy cursor for as long as a database operation runs on the GUI thread; uses nest.
// Without a GUI application, and on other threads, it does nothing. Keep message boxes out
// of its scope: the user would see them under the busy cursor.
class TBusyCursor
{
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;

private:
    bool FShown = false;
};
