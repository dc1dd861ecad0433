#pragma once
// Painting of a view stays off while records are written one by one or a dialog runs over
// it, and comes back however that ends.

#include <QWidget>

class TViewUpdatesSuspended
{
public:
    explicit TViewUpdatesSuspended(QWidget *View) : FView(View)
    {
        if (FView)
            FView->setUpdatesEnabled(false);
    }
    ~TViewUpdatesSuspended()
    {
        if (FView)
            FView->setUpdatesEnabled(true);
    }
    TViewUpdatesSuspended(const TViewUpdatesSuspended &) = delete;
    TViewUpdatesSuspended &operator=(const TViewUpdatesSuspended &) = delete;

private:
    QWidget *FView;
};
