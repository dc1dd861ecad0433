#pragma once
// A tab of the ribbon: the page of groups shown while the tab is active. Its object name
// identifies it (e.g. "rtGeneral"); its caption is the text of the tab.

#include <QList>
#include <QWidget>

class QHBoxLayout;
class TRibbonGroup;

class TRibbonTab : public QWidget
{
    Q_OBJECT
public:
    explicit TRibbonTab(const QString &Name, QWidget *Parent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Caption);

    // A new group at the right end of the tab.
    TRibbonGroup *AddGroup(const QString &Name, const QString &Caption = {});
    QList<TRibbonGroup *> Groups() const { return FGroups; }

signals:
    void CaptionChanged(const QString &Caption);
    void GroupAdded(TRibbonGroup *Group);

private:
    QString FCaption;
    QHBoxLayout *FLayout;
    QList<TRibbonGroup *> FGroups;
};
