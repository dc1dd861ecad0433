#pragma once
// A "Search through" check list: one checkable item per entry of a search section, in file
// order; its value is the mask with bit i set while item i is ticked.

#include <functional>

#include <QStringList>
#include <QToolButton>

class TSearchThroughList : public QToolButton
{
public:
    TSearchThroughList(const QString &Name, QWidget *Parent);

    void SetItems(const QStringList &Captions);
    quint32 Mask() const;
    void SetMask(quint32 Mask);
    // Runs after every change the user makes.
    std::function<void(quint32 Mask)> OnChange;

private:
    void ShowCaption();
};
